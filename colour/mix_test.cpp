#include "colour/mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "colour/colour_science.h"
#include "colour/colour_table.h"
#include "colour/threshold_matrix.h"
#include "support/memory.h"

namespace {

struct WebPalette {
  ColorTable table{};
  WebPalette() { buildWebPalette(&table); }
  ~WebPalette() { freeBlock(table.colors); }
};

// The 16 colours of the CGA/EGA text modes (as bench/cga16.act).
const uint8_t kCga[16 * 3] = {
    0,    0,    0,    0,    0,    0xAA, 0,    0xAA, 0,    0,    0xAA, 0xAA, 0xAA, 0,    0,    0xAA,
    0,    0xAA, 0xAA, 0x55, 0,    0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF,
    0x55, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF};

std::vector<int32_t> mix(const uint8_t* colors, int count, const uint8_t* target, int size) {
  std::vector<int32_t> cells(64, -7);
  EXPECT_TRUE(mixPattern(colors, count, target, size, cells.data()));
  return cells;
}

int countOf(const std::vector<int32_t>& cells, int size, int32_t index) {
  int n = 0;
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) n += cells[8 * x + y] == index;
  return n;
}

// CIEDE2000 of the tile's linear-light average against the target.
double tileError(const uint8_t* colors, const std::vector<int32_t>& cells, int size,
                 const uint8_t* target) {
  LinearRgb sum{0, 0, 0};
  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) {
      const LinearRgb c = decodeColor(colors + 3 * cells[8 * x + y]);
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
    }
  }
  const double n = size * size;
  return ciede2000(labFromSrgb(target), labFromLinear({sum.r / n, sum.g / n, sum.b / n}));
}

double toroidalDistance(int n, int a, int b) {
  int dx = std::abs(a / n - b / n);
  int dy = std::abs(a % n - b % n);
  dx = std::min(dx, n - dx);
  dy = std::min(dy, n - dy);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

TEST(ThresholdMatrix, BayerForPowersOfTwoAndEvenSpreadForEverySize) {
  uint8_t ranks[64];
  thresholdMatrix(4, ranks);
  const int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(ranks[4 * x + y], bayer4[y][x]) << x << "," << y;
  for (int n = 2; n <= 8; ++n) {
    SCOPED_TRACE(n);
    thresholdMatrix(n, ranks);
    std::vector<int> seen(n * n, 0);
    for (int k = 0; k < n * n; ++k) ASSERT_EQ(seen.at(ranks[k])++, 0);
    // The cells below any threshold, and those at or above it, lie spread:
    // no two of k cells are much nearer (on the torus of the tiled pattern)
    // than k evenly spread cells would be. Row by row ranks would fail it.
    for (int k = 2; k <= n * n; ++k) {
      for (bool low : {true, false}) {
        double nearest = 99;
        for (int a = 0; a < n * n; ++a) {
          for (int b = a + 1; b < n * n; ++b) {
            const bool inA = low ? ranks[a] < k : ranks[a] >= n * n - k;
            const bool inB = low ? ranks[b] < k : ranks[b] >= n * n - k;
            if (inA && inB) nearest = std::min(nearest, toroidalDistance(n, a, b));
          }
        }
        EXPECT_GE(nearest, 0.45 * n / std::sqrt(k)) << "k=" << k << (low ? " lowest" : " highest");
      }
    }
  }
}

TEST(Mix, AColourOfTheTableGivesThatColourAlone) {
  WebPalette web;
  const struct {
    uint8_t rgb[3];
    int32_t index;
  } cases[] = {{{51, 102, 153}, 164}, {{0, 0, 0}, 215}, {{255, 255, 255}, 0}};
  for (const auto& c : cases) {
    for (int size : {2, 5, 8}) {
      const std::vector<int32_t> cells = mix(web.table.colors, web.table.count, c.rgb, size);
      EXPECT_EQ(std::count(cells.begin(), cells.end(), c.index), 64) << c.index << " size " << size;
    }
  }
  const uint8_t twice[] = {9, 9, 9, 200, 0, 0, 200, 0, 0};  // the lowest equal index
  const uint8_t red[] = {200, 0, 0};
  const std::vector<int32_t> cells = mix(twice, 3, red, 4);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), 1), 64);
}

TEST(Mix, ATargetBetweenTwoColoursMixesThemInProportion) {
  // In linear light: black and white; two neighbours of the web palette.
  const uint8_t blackWhite[] = {0, 0, 0, 255, 255, 255};
  WebPalette web;
  const struct {
    const uint8_t* colors;
    int count;
    uint8_t target[3];
    int32_t first, second;   // the colours mixed
    std::vector<int> sizes;  // where the right share is near a whole number of cells
  } cases[] = {
      {blackWhite, 2, {137, 137, 137}, 1, 0, {2, 4, 6, 8}},     // a quarter of the light: 1/4 white
      {blackWhite, 2, {188, 188, 188}, 1, 0, {2, 4, 6, 8}},     // half
      {web.table.colors, 256, {255, 255, 231}, 0, 1, {8}},      // between 255 and 204 in blue
      {web.table.colors, 256, {102, 102, 230}, 126, 127, {8}},  // the same in a darker colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target[2]));
    // The share of the first colour that gives the target's light exactly.
    const double a = decodeComponent(c.colors[3 * c.first + 2]);
    const double b = decodeComponent(c.colors[3 * c.second + 2]);
    const double share = (decodeComponent(c.target[2]) - b) / (a - b);
    for (int size : c.sizes) {
      SCOPED_TRACE(size);
      const std::vector<int32_t> cells = mix(c.colors, c.count, c.target, size);
      const int first = countOf(cells, size, c.first);
      EXPECT_EQ(first + countOf(cells, size, c.second), size * size);
      EXPECT_NEAR(first, share * size * size, 1.0);
    }
  }
}

TEST(Mix, EveryCellNamesAColourOfTheTableAndTheTileRepeats) {
  WebPalette web;
  const uint8_t one[] = {10, 20, 30};
  const uint8_t dup[] = {255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 40, 40, 40};
  const struct {
    const uint8_t* colors;
    int count;
  } tables[] = {{web.table.colors, 256}, {kCga, 16}, {one, 1}, {dup, 5}, {kCga, 5}};
  std::mt19937 random(7);
  for (const auto& t : tables) {
    SCOPED_TRACE(t.count);
    for (int trial = 0; trial < 40; ++trial) {
      uint8_t target[3];
      for (uint8_t& c : target) c = static_cast<uint8_t>(random() >> 24);
      const int size = 2 + trial % 7;
      const std::vector<int32_t> cells = mix(t.colors, t.count, target, size);
      uint8_t ranks[64];
      thresholdMatrix(size, ranks);
      std::vector<double> lightnessByRank(size * size);
      for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
          const int32_t index = cells[8 * x + y];
          ASSERT_GE(index, 0);
          ASSERT_LT(index, t.count);
          ASSERT_EQ(index, cells[8 * (x % size) + y % size]);
          // A colour of the table twice is used under its first index only.
          if (t.colors == dup) {
            ASSERT_TRUE(index == 0 || index == 1 || index == 4);
          }
          if (x < size && y < size)
            lightnessByRank[ranks[size * x + y]] = labFromSrgb(t.colors + 3 * index).l;
        }
      }
      // Colours take the threshold ranks in order of lightness.
      EXPECT_TRUE(std::is_sorted(lightnessByRank.begin(), lightnessByRank.end()));
      // Never farther from the target than the nearest colour alone.
      double nearest = 1e9;
      for (int i = 0; i < t.count; ++i)
        nearest = std::min(nearest, ciede2000(labFromSrgb(target), labFromSrgb(t.colors + 3 * i)));
      EXPECT_LE(tileError(t.colors, cells, size, target), nearest + 1e-9);
    }
  }
}

TEST(Mix, NoColoursOrNoSizeWritesNothing) {
  const uint8_t target[] = {1, 2, 3};
  const uint8_t colors[] = {1, 2, 4};
  std::vector<int32_t> cells(64, -7);
  EXPECT_FALSE(mixPattern(colors, 0, target, 4, cells.data()));
  EXPECT_FALSE(mixPattern(nullptr, 1, target, 4, cells.data()));
  EXPECT_FALSE(mixPattern(colors, 1, target, 1, cells.data()));
  EXPECT_FALSE(mixPattern(colors, 1, target, 9, cells.data()));
  EXPECT_EQ(std::count(cells.begin(), cells.end(), -7), 64);
}
