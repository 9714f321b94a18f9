#include "patterns/generate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "colour/mix.h"
#include "support/memory.h"
#include "tests/model/model_port.h"
#include "ui/editor_state.h"

namespace {
// An empty collection in the editor, the web palette in use.
struct Editor {
  std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
  CollectionEntry collection{};
  ColorTable web{};
  ModelPort port;

  Editor() {
    buildWebPalette(&web);
    state->colorTables = state->currentTable = &web;
    state->currentCollection = &collection;
    state->currentSize = 2;
    for (PatternCell& cell : state->workGrid.cells) cell.colorIndex = -1;
    for (PatternCell& cell : state->undoGrid.cells) cell.colorIndex = -1;
  }
  ~Editor() {
    freeBlock(state->patterns);
    freeBlock(web.colors);
  }

  void setTarget(int red, int green, int blue) {
    state->targetColor[0] = static_cast<int16_t>(red);
    state->targetColor[1] = static_cast<int16_t>(green);
    state->targetColor[2] = static_cast<int16_t>(blue);
  }
  void generate(int red, int green, int blue) {
    setTarget(red, green, blue);
    generatePattern(port, *state);
  }
  void generateMixed(int red, int green, int blue, int size) {
    setTarget(red, green, blue);
    generateMixedPattern(port, *state, size);
  }
  static std::string nameOf(const PatternRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.name + 1), record.name[0]);
  }
  // Every cell with x + y odd holds palette colour `odd`, every other `even`.
  static void expectCheckerboard(const ColorTable& table, const CellGrid& grid, int odd, int even) {
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        const PatternCell& cell = cellAt(grid, x, y);
        const int index = (x + y) % 2 ? odd : even;
        ASSERT_EQ(cell.colorIndex, index) << x << "," << y;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(cell.cellColor[c], table.colors[3 * index + c]);
      }
    }
  }
  // Everything generation may touch, as bytes, to show that nothing changed.
  struct Snapshot {
    std::string patterns, workGrid, undoGrid, list;
    int32_t patternCount, currentSize, currentPatternId, nextId, dirty;
    bool operator==(const Snapshot& o) const {
      return patterns == o.patterns && workGrid == o.workGrid && undoGrid == o.undoGrid &&
             list == o.list && patternCount == o.patternCount && currentSize == o.currentSize &&
             currentPatternId == o.currentPatternId && nextId == o.nextId && dirty == o.dirty;
    }
  };
  static std::string bytes(const void* p, size_t n) {
    return p ? std::string(static_cast<const char*>(p), n) : std::string();
  }
  Snapshot snapshot() const {
    Snapshot s;
    s.patterns = bytes(state->patterns, sizeof(PatternRecord) * state->patternCount);
    s.workGrid = bytes(&state->workGrid, sizeof(CellGrid));
    s.undoGrid = bytes(&state->undoGrid, sizeof(CellGrid));
    for (const ModelListItem& item : port.patternList.items)
      s.list += item.text + (item.selected ? "*" : "") + "|";
    s.patternCount = state->patternCount;
    s.currentSize = state->currentSize;
    s.currentPatternId = state->currentPatternId;
    s.nextId = state->nextId;
    s.dirty = collection.dirty;
    return s;
  }
};
}  // namespace

TEST(Generation, CheckerboardOfTheTwoNearestColours) {
  const struct {
    int rgb[3];
    int odd, even;  // the first and the second colour
  } cases[] = {
      {{51, 102, 153}, 164, 164},  // exact: one colour for both
      {{255, 255, 230}, 0, 1},     // 625 and 676, no ties
      {{10, 10, 10}, 234, 236},    // 41 blacks at 300: the sort's order
      {{250, 250, 250}, 0, 36},    // 1, 6 and 36 tie at 2166
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rgb[0]);
    Editor fresh;
    const CellGrid before = fresh.state->workGrid;
    fresh.state->currentSize = 5;
    fresh.generate(c.rgb[0], c.rgb[1], c.rgb[2]);
    EditorState& s = *fresh.state;
    ASSERT_EQ(s.patternCount, 1);
    const PatternRecord& record = s.patterns[0];
    EXPECT_EQ(Editor::nameOf(record), "F\xFCllen mit 1");
    EXPECT_EQ(record.size, 2);
    EXPECT_EQ(s.currentSize, 2);
    EXPECT_EQ(s.currentPatternId, record.id);
    EXPECT_EQ(s.currentPattern, &record);
    fresh.expectCheckerboard(fresh.web, record.cells, c.odd, c.even);
    EXPECT_EQ(std::memcmp(&s.workGrid, &record.cells, sizeof(CellGrid)), 0);
    EXPECT_EQ(cellAt(record.cells, 0, 0).colorIndex, c.even);
    // The undo point holds what the editor showed before.
    EXPECT_EQ(std::memcmp(&s.undoGrid, &before, sizeof(CellGrid)), 0);
    EXPECT_EQ(fresh.collection.dirty, 1);
    ASSERT_EQ(fresh.port.patternList.items.size(), 1u);
    EXPECT_EQ(fresh.port.patternList.items[0].text, "F\xFCllen mit 1");
    EXPECT_TRUE(fresh.port.patternList.items[0].selected);
    EXPECT_EQ(fresh.port.patternList.items[0].data, record.id);
  }
}

TEST(Generation, RepeatedGenerationAddsOnePatternEach) {
  Editor e;
  for (int n = 1; n <= 3; ++n) {
    e.generate(255, 255, 230);
    ASSERT_EQ(e.state->patternCount, n);
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(Editor::nameOf(e.state->patterns[k]), "F\xFCllen mit " + std::to_string(k + 1));
  EXPECT_EQ(Editor::nameOf(*e.state->currentPattern), "F\xFCllen mit 3");
  EXPECT_EQ(e.port.selectedItems(), std::vector<int>{2});
  // The second pattern's undo point was the first pattern's checkerboard.
  Editor::expectCheckerboard(e.web, e.state->undoGrid, 0, 1);
}

TEST(Generation, OneColourTableUsesItsColourTwice) {
  Editor e;
  uint8_t colors[3] = {10, 20, 30};
  ColorTable one{nullptr, 1, colors};
  e.state->currentTable = &one;
  e.generate(200, 0, 0);
  ASSERT_EQ(e.state->patternCount, 1);
  Editor::expectCheckerboard(one, e.state->patterns[0].cells, 0, 0);
  e.generate(10, 20, 30);  // exact
  ASSERT_EQ(e.state->patternCount, 2);
  Editor::expectCheckerboard(one, e.state->workGrid, 0, 0);
}

TEST(Generation, FailedAddLeavesThePatternInTheEditorUntouched) {
  Editor e;
  e.generate(51, 102, 153);
  ASSERT_EQ(e.state->patternCount, 1);
  e.state->currentSize = 5;  // as if resized since
  e.state->patterns[0].size = 5;
  e.collection.dirty = 0;
  const Editor::Snapshot before = e.snapshot();
  const long live = liveBlockCount();

  failAllocationAt(2);  // 1: the distance entries, 2: the grown pattern array
  e.generate(255, 255, 230);
  failAllocationAt(0);
  EXPECT_TRUE(e.snapshot() == before);
  EXPECT_EQ(liveBlockCount(), live);
}

TEST(Generation, NoDistanceEntriesOrNoColoursChangeNothing) {
  Editor e;
  e.state->currentSize = 4;
  const Editor::Snapshot before = e.snapshot();
  failAllocationAt(1);
  e.generate(255, 255, 230);
  failAllocationAt(0);
  EXPECT_TRUE(e.snapshot() == before);

  ColorTable empty{nullptr, 0, nullptr};
  e.state->currentTable = &empty;
  e.generate(255, 255, 230);
  EXPECT_TRUE(e.snapshot() == before);
  e.state->currentTable = nullptr;
  e.generate(255, 255, 230);
  EXPECT_TRUE(e.snapshot() == before);
}

TEST(MixedGeneration, AddsTheMixAtTheChosenSizeLikeGeneration) {
  const struct {
    int rgb[3];
    int size;
  } cases[] = {{{200, 120, 40}, 8}, {{255, 255, 231}, 5}, {{51, 102, 153}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Editor fresh;
    const CellGrid before = fresh.state->workGrid;
    fresh.generateMixed(c.rgb[0], c.rgb[1], c.rgb[2], c.size);
    EditorState& s = *fresh.state;
    ASSERT_EQ(s.patternCount, 1);
    const PatternRecord& record = s.patterns[0];
    EXPECT_EQ(Editor::nameOf(record), "F\xFCllen mit 1");
    EXPECT_EQ(record.size, c.size);
    EXPECT_EQ(s.currentSize, c.size);
    EXPECT_EQ(s.currentPattern, &record);
    EXPECT_EQ(s.currentPatternId, record.id);
    const uint8_t target[3] = {static_cast<uint8_t>(c.rgb[0]), static_cast<uint8_t>(c.rgb[1]),
                               static_cast<uint8_t>(c.rgb[2])};
    int32_t cells[64];
    ASSERT_TRUE(mixPattern(fresh.web.colors, fresh.web.count, target, c.size, cells));
    for (int k = 0; k < 64; ++k) {
      const PatternCell& cell = record.cells.cells[k];
      ASSERT_EQ(cell.colorIndex, cells[k]) << k;
      for (int j = 0; j < 3; ++j) ASSERT_EQ(cell.cellColor[j], fresh.web.colors[3 * cells[k] + j]);
    }
    EXPECT_EQ(std::memcmp(&s.workGrid, &record.cells, sizeof(CellGrid)), 0);
    EXPECT_EQ(std::memcmp(&s.undoGrid, &before, sizeof(CellGrid)), 0);
    EXPECT_EQ(fresh.collection.dirty, 1);
    ASSERT_EQ(fresh.port.patternList.items.size(), 1u);
    EXPECT_TRUE(fresh.port.patternList.items[0].selected);
    EXPECT_EQ(fresh.port.patternList.items[0].data, record.id);
  }
  Editor e;
  e.generateMixed(200, 120, 40, 8);
  e.generate(200, 120, 40);  // "&G" after it: its own checkerboard at size 2
  ASSERT_EQ(e.state->patternCount, 2);
  EXPECT_EQ(Editor::nameOf(e.state->patterns[1]), "F\xFCllen mit 2");
  EXPECT_EQ(e.state->patterns[1].size, 2);
  EXPECT_EQ(e.state->patterns[0].size, 8);
}

TEST(MixedGeneration, NoMemoryOrNoColoursChangeNothing) {
  Editor e;
  e.generate(51, 102, 153);
  e.collection.dirty = 0;
  const Editor::Snapshot before = e.snapshot();
  const long live = liveBlockCount();
  failAllocationAt(1);  // the grown pattern array
  e.generateMixed(200, 120, 40, 8);
  failAllocationAt(0);
  EXPECT_TRUE(e.snapshot() == before);
  EXPECT_EQ(liveBlockCount(), live);

  ColorTable empty{nullptr, 0, nullptr};
  e.state->currentTable = &empty;
  e.generateMixed(200, 120, 40, 8);
  EXPECT_TRUE(e.snapshot() == before);
  e.state->currentTable = nullptr;
  e.generateMixed(200, 120, 40, 8);
  EXPECT_TRUE(e.snapshot() == before);
}
