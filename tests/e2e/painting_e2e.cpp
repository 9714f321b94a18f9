// Painting with the mouse, and what the screen shows of it: grid cells,
// palette cells, the selection frame and the tiled preview of a 3x3 pattern.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loadPluginCopy(plugin, "paint"));
    in = writeInputImage(plugin.folder, 9, 9, 0x804020);
    out = plugin.folder + "\\out.png";
  }
  void TearDown() override { unloadPluginCopy(plugin); }
  PluginCopy plugin;
  std::string in, out;
};

constexpr int kRed = 35, kGreen = 210, kBlue = 200;

// A press in the palette picks the colour; dragging on into the grid paints
// from the cell of entry on, and one Ctrl+Z takes back that whole stroke.
TEST_F(Painting, PressInPaletteThenDragIntoGrid) {
  const int status = runDialog(
      plugin, in, out,
      [&](HWND dialog) {
        EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, kGreen)));
        EXPECT_TRUE(dragThrough(dialog, {gridCellPoint(dialog, 0, 0)}));  // the first stroke
        const POINT palette = paletteCellPoint(dialog, kRed);
        const POINT entry = gridCellPoint(dialog, 1, 0);
        const POINT midway = {(palette.x + entry.x) / 2, entry.y};
        EXPECT_TRUE(dragThrough(dialog, {palette, midway, entry, gridCellPoint(dialog, 1, 1)}));
        EXPECT_TRUE(clickControl(dialog, IDOK));
      },
      {"--color", "51,102,153"});
  EXPECT_EQ(status, 0);
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].colorIndex[0][0], kGreen);
  EXPECT_EQ(saved[0].colorIndex[1][0], kRed);
  EXPECT_EQ(saved[0].colorIndex[1][1], kRed);
  EXPECT_EQ(saved[0].colorIndex[0][1], 164) << "the generated cell, untouched";
}

TEST_F(Painting, UndoTakesBackOneStrokeAtATime) {
  runDialog(plugin, in, out,
            [&](HWND dialog) {
              EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, kGreen)));
              EXPECT_TRUE(
                  dragThrough(dialog, {gridCellPoint(dialog, 0, 0), gridCellPoint(dialog, 1, 0)}));
              EXPECT_TRUE(dragThrough(
                  dialog, {paletteCellPoint(dialog, kRed), gridCellPoint(dialog, 1, 1)}));
              EXPECT_TRUE(pressKey(dialog, 'Z', MOD_CTRL_KEY));  // only the red stroke goes
              EXPECT_TRUE(clickControl(dialog, IDOK));
            },
            {"--color", "51,102,153"});
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].colorIndex[0][0], kGreen);
  EXPECT_EQ(saved[0].colorIndex[1][0], kGreen);
  EXPECT_EQ(saved[0].colorIndex[1][1], 164);
}

// The screen: a 3x3 pattern painted cell by cell, then checked pixel by pixel.
TEST_F(Painting, ScreenShowsCellsPaletteFrameAndTiledPreview) {
  const int colours[3][3] = {{kRed, kGreen, kBlue}, {kGreen, 0, kRed}, {kBlue, kRed, kGreen}};
  Screenshot shot;
  const int status = runDialog(
      plugin, in, out,
      [&](HWND dialog) {
        EXPECT_TRUE(clickControl(dialog, IDC_SIZE_2X2 + 1));  // 3x3
        EXPECT_EQ(checkedRadio(dialog, IDC_SIZE_2X2, IDC_SIZE_8X8), IDC_SIZE_2X2 + 1);
        for (int x = 0; x < 3; ++x)
          for (int y = 0; y < 3; ++y) {
            EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, colours[x][y])));
            EXPECT_TRUE(clickAt(dialog, gridCellPoint(dialog, x, y)));
          }
        EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, kBlue)));
        settle(dialog);
        ASSERT_TRUE(captureWindow(dialog, shot));
        EXPECT_TRUE(savePng(shot, shotFolder + "\\dialog.png"));

        // Grid: each cell's middle shows its colour; a cell beyond 3x3 is white.
        const int d = gridPitch(dialog);
        for (int x = 0; x < 3; ++x)
          for (int y = 0; y < 3; ++y)
            EXPECT_EQ(controlPixel(shot, dialog, IDC_GRID, x * d + d / 2 + 1, y * d + d / 2 + 1),
                      webColor(colours[x][y]))
                << "grid cell " << x << "," << y;
        EXPECT_EQ(controlPixel(shot, dialog, IDC_GRID, 4 * d + d / 2, 4 * d + d / 2), 0xFFFFFFu);

        // Palette: cell middles, and the black frame in the gap around the
        // selected cell only.
        for (int index : {0, 1, 17, 100, kRed, kGreen, 214}) {
          const POINT c = paletteCellLocal(dialog, index);
          EXPECT_EQ(controlPixel(shot, dialog, IDC_COLOR_TABLE, c.x, c.y), webColor(index))
              << "palette cell " << index;
        }
        const int size = paletteCellSize(dialog);
        const POINT selected = paletteCellLocal(dialog, kBlue);
        const POINT other = paletteCellLocal(dialog, kRed);
        const int gap = size / 2 + 1;  // from a cell's middle to the gap on its left
        EXPECT_EQ(controlPixel(shot, dialog, IDC_COLOR_TABLE, selected.x - gap, selected.y), 0u);
        EXPECT_EQ(controlPixel(shot, dialog, IDC_COLOR_TABLE, selected.x, selected.y - gap), 0u);
        EXPECT_NE(controlPixel(shot, dialog, IDC_COLOR_TABLE, other.x - gap, other.y), 0u);

        // Preview: an 8x8 tile of 3x3 copies, cut at 8, repeated.
        const RECT swatch = windowRect(GetDlgItem(dialog, IDC_PATTERN_SWATCH));
        int wrong = 0;
        for (int y = 1; y < swatch.bottom - swatch.top - 1; y += 1)
          for (int x = 1; x < swatch.right - swatch.left - 1; x += 1) {
            const uint32_t want = webColor(colours[(x % 8) % 3][(y % 8) % 3]);
            const uint32_t got = controlPixel(shot, dialog, IDC_PATTERN_SWATCH, x, y);
            if (got != want && wrong++ == 0)
              ADD_FAILURE() << "swatch " << x << "," << y << ": " << std::hex << got << " not "
                            << want;
          }
        EXPECT_EQ(wrong, 0) << "swatch pixels off the tiling";
        EXPECT_EQ(controlPixel(shot, dialog, IDC_PATTERN_SWATCH, 0, 0), 0u) << "framed black";
        EXPECT_TRUE(clickControl(dialog, IDOK));
      },
      {"--color", "51,102,153"});
  EXPECT_EQ(status, 0);
  Image image;
  ASSERT_TRUE(readImage(out, image));
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].size, 3);
  EXPECT_TRUE(filledWith(image, saved[0]));
}

}  // namespace
