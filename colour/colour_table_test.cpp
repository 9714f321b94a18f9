#include "colour/colour_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>

#include "support/memory.h"

namespace {
using Rgb = std::array<int, 3>;

Rgb colorOf(const ColorTable& table, int k) {
  return {table.colors[3 * k], table.colors[3 * k + 1], table.colors[3 * k + 2]};
}

struct WebPalette {
  ColorTable table{};
  int16_t result;
  WebPalette() { result = buildWebPalette(&table); }
  ~WebPalette() { freeBlock(table.colors); }
};

// ImageMagick's built-in 216-colour web-safe palette image, as its distinct
// colours; empty when convert cannot be run.
std::set<Rgb> imageMagickWebSafeColors() {
  std::set<Rgb> colors;
  FILE* pipe = popen("convert netscape: -unique-colors -depth 8 rgb:- 2>/dev/null", "r");
  if (!pipe) return colors;
  unsigned char rgb[3];
  while (std::fread(rgb, 1, 3, pipe) == 3) colors.insert({rgb[0], rgb[1], rgb[2]});
  pclose(pipe);
  return colors;
}
}  // namespace

TEST(WebPalette, FirstColoursAreImageMagicksWebSafePalette) {
  const std::set<Rgb> oracle = imageMagickWebSafeColors();
  ASSERT_EQ(oracle.size(), 216u) << "ImageMagick's convert (netscape:) is needed as the oracle";
  WebPalette web;
  ASSERT_EQ(web.result, 0);
  std::set<Rgb> first216;
  for (int k = 0; k < 216; ++k) first216.insert(colorOf(web.table, k));
  EXPECT_EQ(first216, oracle);
}

TEST(WebPalette, OrderRunsBlueFastestRedSlowestFromWhiteThenBlack) {
  WebPalette web;
  ASSERT_EQ(web.result, 0);
  ASSERT_EQ(web.table.count, 256);
  EXPECT_EQ(web.table.next, nullptr);
  const struct {
    int index;
    Rgb rgb;
  } cases[] = {
      {0, {255, 255, 255}},  {1, {255, 255, 204}},  {5, {255, 255, 0}}, {6, {255, 204, 255}},
      {36, {204, 255, 255}}, {164, {51, 102, 153}}, {214, {0, 0, 51}},  {215, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(colorOf(web.table, c.index), c.rgb) << c.index;
  for (int k = 215; k < 256; ++k) EXPECT_EQ(colorOf(web.table, k), (Rgb{0, 0, 0})) << k;
  EXPECT_NE(colorOf(web.table, 214), (Rgb{0, 0, 0}));  // exactly 41 blacks
}

TEST(WebPalette, NoNodeAndNoMemory) {
  EXPECT_EQ(buildWebPalette(nullptr), -23);
  ColorTable table{};
  table.next = &table;
  failAllocationAt(1);
  EXPECT_EQ(buildWebPalette(&table), -108);
  failAllocationAt(0);
  EXPECT_EQ(table.next, nullptr);
  EXPECT_EQ(table.colors, nullptr);
  EXPECT_EQ(table.count, 0);
}

TEST(HexDigitValue, DigitsLettersAndEverythingElse) {
  const struct {
    char character;
    int value;
  } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'A', 10}, {'f', 15}, {'F', 15},
               {'g', 0}, {'G', 0}, {' ', 0},  {'/', 0},  {':', 0},  {'\xC4', 0}};
  for (const auto& c : cases) EXPECT_EQ(hexDigitValue(c.character), c.value) << c.character;
}
