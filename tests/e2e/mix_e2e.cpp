// Mixed generation in the real dialog: Shift+click on "&G" and Shift+Alt+G
// add a pattern at the size the radios show, mixed for the host colour; it is
// saved on "&Füllen" and fills the image. Plain "&G" still adds its 2x2
// checkerboard.
#include <gtest/gtest.h>

#include "colour/colour_table.h"
#include "colour/mix.h"
#include "support/memory.h"
#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

const uint8_t kTarget[3] = {200, 120, 40};

size_t patternCount(HWND dialog) { return readList(dialog, IDC_PATTERN_LIST).items.size(); }

// The pattern saved matches the mix of the web palette for the target.
void expectMix(const FilePattern& pattern, int size) {
  SCOPED_TRACE(pattern.name);
  ColorTable web{};
  ASSERT_EQ(buildWebPalette(&web), 0);
  int32_t cells[64];
  ASSERT_TRUE(mixPattern(web.colors, web.count, kTarget, size, cells));
  freeBlock(web.colors);
  EXPECT_EQ(pattern.size, size);
  int colours = 0;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      ASSERT_EQ(pattern.colorIndex[x][y], cells[8 * x + y]) << x << "," << y;
      ASSERT_EQ(pattern.color[x][y], webColor(cells[8 * x + y]));
      colours += pattern.colorIndex[x][y] != pattern.colorIndex[0][0];
    }
  }
  EXPECT_GT(colours, 0) << "the web palette lacks the target: the pattern mixes";
}

// What the user does: the radio of 5x5 (which resizes the new user's
// pattern), Shift+Alt+G, "&G", Shift+click on "&G" (the radios still show 5x5
// after "&G" made a 2x2 pattern), the radio of 8x8, Shift+click, "&Füllen".
void generateFive(HWND dialog) {
  ASSERT_EQ(patternCount(dialog), 1u);  // the new user's pattern, made by "&G"
  EXPECT_TRUE(clickControl(dialog, IDC_SIZE_2X2 + 3));
  EXPECT_TRUE(pressKey(dialog, 'G', MOD_ALT_KEY | MOD_SHIFT_KEY));
  ASSERT_EQ(patternCount(dialog), 2u);
  EXPECT_TRUE(clickControl(dialog, IDC_GENERATE));
  ASSERT_EQ(patternCount(dialog), 3u);
  EXPECT_TRUE(clickControlWith(dialog, IDC_GENERATE, MOD_SHIFT_KEY));
  ASSERT_EQ(patternCount(dialog), 4u);
  EXPECT_TRUE(clickControl(dialog, IDC_SIZE_8X8));
  EXPECT_TRUE(clickControlWith(dialog, IDC_GENERATE, MOD_SHIFT_KEY));
  ASSERT_EQ(patternCount(dialog), 5u);
  const ListView list = readList(dialog, IDC_PATTERN_LIST);
  EXPECT_EQ(list.items[4].text, "F\xFCllen mit 5");
  EXPECT_TRUE(list.items[4].selected);
  EXPECT_EQ(checkedRadio(dialog, IDC_SIZE_2X2, IDC_SIZE_8X8), IDC_SIZE_8X8);
  EXPECT_TRUE(clickControl(dialog, IDOK));
}

TEST(MixedGeneration, ShiftGeneratesAtTheChosenSizeAndFills) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "mix"));
  const std::string in = writeInputImage(plugin.folder, 21, 13, 0x102030);
  const std::string out = plugin.folder + "\\out.png";
  EXPECT_EQ(runDialog(plugin, in, out, generateFive, {"--color", "200,120,40"}), 0);

  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 5u);
  expectMix(saved[1], 5);
  // "&G" as before: a 2x2 checkerboard of two colours.
  EXPECT_EQ(saved[2].name, "F\xFCllen mit 3");
  EXPECT_EQ(saved[2].size, 2);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      EXPECT_EQ(saved[2].colorIndex[x][y], saved[2].colorIndex[(x + y) % 2][0]);
  EXPECT_NE(saved[2].colorIndex[0][0], saved[2].colorIndex[1][0]);
  EXPECT_EQ(saved[3].size, 8) << "the second 5x5 mix, resized by the radio";
  expectMix(saved[4], 8);
  Image image;
  ASSERT_TRUE(readImage(out, image));
  EXPECT_TRUE(filledWith(image, saved[4]));
  unloadPluginCopy(plugin);
}

}  // namespace
