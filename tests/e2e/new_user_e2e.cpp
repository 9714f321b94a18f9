// A new user: an empty plug-in folder, the dialog, one stroke, "&Füllen".
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

// The host colour the tests start with, and the web palette index it is.
constexpr uint32_t kHostColor = 0x336699;  // index 164: the generated pattern is plain

TEST(NewUser, StrokeThenFillWritesThePatternIntoImageAndCollection) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "new"));
  const std::string in = writeInputImage(plugin.folder, 13, 7, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  ListView before = {}, after = {};
  ComboView collections = {};
  const int red = 35;  // web palette (255, 0, 0)
  const int status = runDialog(plugin, in, out,
                               [&](HWND dialog) {
                                 before = readList(dialog, IDC_PATTERN_LIST);
                                 collections = readCombo(dialog, IDC_COLLECTION_COMBO);
                                 EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, red)));
                                 // One stroke over the top row of the 2x2 pattern.
                                 EXPECT_TRUE(dragThrough(dialog, {gridCellPoint(dialog, 0, 0),
                                                                  gridCellPoint(dialog, 1, 0)}));
                                 after = readList(dialog, IDC_PATTERN_LIST);
                                 EXPECT_TRUE(clickControl(dialog, IDOK));
                               },
                               {"--color", "51,102,153"});
  EXPECT_EQ(status, 0);

  // The default collection, with the pattern generated for the host colour.
  ASSERT_EQ(collections.items.size(), 5u);
  EXPECT_EQ(collections.items[0], "Sammlung");
  EXPECT_EQ(collections.selected, 0);
  ASSERT_EQ(before.items.size(), 1u);
  EXPECT_TRUE(before.items[0].selected);
  EXPECT_EQ(after.items.size(), 1u);

  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 1u);
  const FilePattern& p = saved[0];
  EXPECT_EQ(p.name, before.items[0].text);
  EXPECT_EQ(p.size, 2);
  EXPECT_EQ(p.colorIndex[0][0], red);
  EXPECT_EQ(p.colorIndex[1][0], red);
  EXPECT_EQ(p.color[0][0], webColor(red));
  EXPECT_EQ(p.color[1][0], webColor(red));
  EXPECT_EQ(p.colorIndex[0][1], 164);
  EXPECT_EQ(p.colorIndex[1][1], 164);
  EXPECT_EQ(p.color[1][1], kHostColor);

  Image image;
  ASSERT_TRUE(readImage(out, image));
  EXPECT_EQ(image.width, 13);
  EXPECT_TRUE(filledWith(image, p));
  unloadPluginCopy(plugin);
}

}  // namespace
