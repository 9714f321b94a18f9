// The palette view's geometry and the selection of a palette colour.
#include "colour/palette_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "colour/colour_table.h"
#include "support/memory.h"
#include "tests/model/model_port.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"

// Rect32 lives in the global namespace, so its operators for the checks do too.
static bool operator==(const Rect32& a, const Rect32& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& out, const Rect32& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {
// The web palette in a view of 16 columns of 5-pixel cells at 224, 36.
struct PaletteView : ::testing::Test {
  std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
  ColorTable web{};
  ModelPort port;
  const Rect32 view{224, 36, 224 + 98, 36 + 98};
  PaletteView() {
    buildWebPalette(&web);
    state->colorTables = state->currentTable = &web;
    state->tableColumns = 16;
    state->colorCellSize = 5;
    port.controlRects[IDC_COLOR_TABLE] = view;
  }
  ~PaletteView() override { freeBlock(web.colors); }
  // The frame of cell `index` moved into the dialog and grown by two pixels.
  Rect32 repaintOf(int index) const {
    const Rect32 r = colorCellRect(*state, index);
    return {r.left + view.left - 2, r.top + view.top - 2, r.right + view.left + 2,
            r.bottom + view.top + 2};
  }
};
}  // namespace

TEST_F(PaletteView, CellFrames) {
  const struct {
    int index;
    Rect32 frame;
  } cases[] = {
      {0, {1, 1, 8, 8}},
      {17, {7, 7, 14, 14}},
      {15, {91, 1, 98, 8}},
      {255, {91, 91, 98, 98}},
  };
  for (const auto& c : cases) EXPECT_EQ(colorCellRect(*state, c.index), c.frame) << c.index;
  state->colorCellSize = 3;
  state->tableColumns = 8;
  EXPECT_EQ(colorCellRect(*state, 9), (Rect32{5, 5, 10, 10}));
}

TEST_F(PaletteView, ClicksSelectTheCellUnderThePoint) {
  const struct {
    int16_t y, x;
    int selected;  // -1: the selection stays at 0
  } cases[] = {
      {1, 13, 2},
      {0, 0, -1},
      {6, 6, -1},
      {7, 1, 16},
      {7, 0, 16},
      {1, 96, 15},
      {96, 96, 255},
      {1, 97, -1},  // the right border pixel is no cell of the next
                    // row
      {97, 1, -1},  // below the last row: beyond the table
      {-7, 13, -1},
      {13, -7, -1},
  };
  for (const auto& c : cases) {
    state->selectedColor = 0;
    port.invalidations.clear();
    selectColorAt(port, *state, c.y, c.x);
    const int expected = c.selected < 0 ? 0 : c.selected;
    EXPECT_EQ(state->selectedColor, expected) << "y " << c.y << " x " << c.x;
    EXPECT_EQ(port.invalidations.size(), c.selected < 0 ? 0u : 2u) << "y " << c.y << " x " << c.x;
  }
}

TEST_F(PaletteView, SelectColorRepaintsTheOldAndTheNewFrame) {
  state->selectedColor = 17;
  selectColor(port, *state, 2);
  EXPECT_EQ(state->selectedColor, 2);
  ASSERT_EQ(port.invalidations.size(), 2u);
  EXPECT_EQ(port.invalidations[0].rect, repaintOf(17));
  EXPECT_EQ(port.invalidations[0].rect, (Rect32{229, 41, 240, 52}));
  EXPECT_EQ(port.invalidations[1].rect, repaintOf(2));
  EXPECT_TRUE(port.invalidations[0].erase);
  EXPECT_TRUE(port.invalidations[1].erase);
}

TEST_F(PaletteView, SelectColorIgnoresTheSameIndexAndIndexesOutsideTheTable) {
  uint8_t colors[3 * 4] = {};
  ColorTable small{nullptr, 4, colors};
  ColorTable empty{nullptr, 0, nullptr};
  const struct {
    ColorTable* table;
    int index;
  } cases[] = {{&web, 5},   {&web, 256}, {&web, 1000}, {&web, -1},
               {&small, 4}, {&empty, 0}, {&empty, 1},  {nullptr, 1}};
  for (const auto& c : cases) {
    state->currentTable = c.table;
    state->selectedColor = 5;
    port.invalidations.clear();
    selectColor(port, *state, c.index);
    EXPECT_EQ(state->selectedColor, 5) << c.index;
    EXPECT_TRUE(port.invalidations.empty()) << c.index;
  }
  state->currentTable = &small;
  selectColor(port, *state, 3);
  EXPECT_EQ(state->selectedColor, 3);
  EXPECT_EQ(port.invalidations.size(), 2u);
}
