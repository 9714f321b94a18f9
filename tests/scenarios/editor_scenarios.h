/*
 * Drives the pattern editor through painting, undo, resizing and loading, and checks the results
 * in the state and the list. An EditorSession adds two patterns and loads the first; a scenario
 * then chooses tool and colour and paints by column and row through paintCell. What is painted
 * must reach both the working grid and the record named by the current pattern id. The session
 * starts with its dirty mark cleared, so dirty() tells only of what the scenario did.
 */
#ifndef PATCHWERK_TESTS_SCENARIOS_EDITOR_SCENARIOS_H
#define PATCHWERK_TESTS_SCENARIOS_EDITOR_SCENARIOS_H
// Scenarios of the pattern editor, run on the ModelPort
// (patterns/editor_test.cpp) and on a real list box under Wine
// (tests/win32/pattern_list_wintest.cpp): the editor addresses patterns
// through the list's current item and selects through the list.
#include "colour/colour_table.h"
#include "patterns/editor.h"
#include "tests/scenarios/scenario_support.h"

// A scenario runs only when it is named here; a function left out still compiles and is simply not
// run.
#define EDITOR_SCENARIOS(X)                      \
  X(PencilPaintsTheSelectedColourAndCommits)     \
  X(EraserWritesWhiteWithTheSelectedIndex)       \
  X(AltSwapsPencilAndDropper)                    \
  X(DropperOverNeverPaintedCellSelectsNothing)   \
  X(DropperPicksTheNearestColourOfTheTable)      \
  X(PencilBeyondTheTablePaintsNothing)           \
  X(PointsOutsideTheEightCellsChangeNothing)     \
  X(OneStrokeIsOneUndoAndTwoUndosRestore)        \
  X(GrowingClearsOnlyTheGainedCells)             \
  X(ChoosingTheCurrentSizeDoesNothing)           \
  X(PaintingLeavesOnlyTheCurrentPatternSelected) \
  X(PaintingTheSameColourStillCommits)           \
  X(UndoWritesTheShownCellsIntoThePatternNowCurrent)

namespace scenario {

constexpr int kCell = 10;  // pixels per cell in these scenarios

// A session with patterns "A" and "B" (white, size 3), "A" in the editor.
struct EditorSession : Session {
  // Size and grid geometry come first, because new patterns take the current size and points are
  // mapped to cells by the geometry. clean() comes last, so that the two added patterns do not
  // count as changes.
  explicit EditorSession(Port& port) {
    state.currentSize = 3;
    state.gridCellSize = kCell;
    state.gridRect = {0, 0, 8 * kCell, 8 * kCell};
    newPattern(port, state);
    newPattern(port, state);
    selectOnlyItem(port, 0);
    loadSelectedPattern(port, state, true);
    clean();
  }
  // Looked up by id on each call, so it follows the editor to another pattern. The current id must
  // name an existing record.
  PatternRecord& record() { return *findRecordById(&state, state.currentPatternId); }
  const uint8_t* color(int index) const { return state.currentTable->colors + 3 * index; }
};

// paintAt takes the vertical position first. The point is the middle of the cell: column 2, row 5
// becomes (55, 25). The result is true when a cell was painted, false when a colour was only
// picked or nothing happened.
inline bool paintCell(Port& port, EditorState& state, int x, int y) {
  return paintAt(port, state, static_cast<int16_t>(y * kCell + kCell / 2),
                 static_cast<int16_t>(x * kCell + kCell / 2));
}

// Compares all 64 cells byte by byte, index as well as colour, so cells beyond the pattern's size
// count too.
inline bool sameGrid(const CellGrid& a, const CellGrid& b) {
  return std::memcmp(&a, &b, sizeof(CellGrid)) == 0;
}

// Looks at the colour alone, because an erased cell carries the selected index and cannot be told
// by it.
inline bool isWhite(const PatternCell& cell) {
  return cell.cellColor[0] == 255 && cell.cellColor[1] == 255 && cell.cellColor[2] == 255;
}

inline void PencilPaintsTheSelectedColourAndCommits(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  s.state.selectedColor = 40;
  EXPECT_TRUE(paintCell(port, s.state, 2, 5));
  // Cells are stored column after column: 2 * 8 + 5 = 21.
  const PatternCell& cell = s.record().cells.cells[21];  // column 2, row 5
  EXPECT_EQ(cell.colorIndex, 40);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(cell.cellColor[c], s.color(40)[c]);
  EXPECT_TRUE(sameGrid(s.record().cells, s.state.workGrid));
  EXPECT_TRUE(s.dirty());
}

inline void EraserWritesWhiteWithTheSelectedIndex(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  s.state.selectedColor = 40;
  paintCell(port, s.state, 1, 1);
  s.state.tool = TOOL_ERASER;
  s.state.selectedColor = 7;
  EXPECT_TRUE(paintCell(port, s.state, 1, 1));
  EXPECT_EQ(s.record().cells.cells[9].colorIndex, 7);
  EXPECT_TRUE(isWhite(s.record().cells.cells[9]));
}

inline void AltSwapsPencilAndDropper(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  EditorSession s(port);
  // Cell 0 gets index 40 and the selection then moves to 3, so a successful pick shows as a return
  // to 40.
  s.state.selectedColor = 40;
  paintCell(port, s.state, 0, 0);
  s.state.selectedColor = 3;
  s.clean();

  script.altDown = true;  // the pencil picks
  EXPECT_FALSE(paintCell(port, s.state, 0, 0));
  EXPECT_EQ(s.state.selectedColor, 40);
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(script.wasInvalidated(IDC_COLOR_TABLE));

  s.state.tool = TOOL_DROPPER;  // the dropper paints
  s.state.selectedColor = 3;
  EXPECT_TRUE(paintCell(port, s.state, 1, 0));
  EXPECT_EQ(s.record().cells.cells[8].colorIndex, 3);
  EXPECT_TRUE(s.dirty());

  s.state.tool = TOOL_ERASER;  // the eraser erases
  EXPECT_TRUE(paintCell(port, s.state, 0, 0));
  EXPECT_EQ(s.record().cells.cells[0].colorIndex, 3);
  EXPECT_TRUE(isWhite(s.record().cells.cells[0]));
  script.altDown = false;
}

inline void DropperOverNeverPaintedCellSelectsNothing(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  // The colour becomes 0, 255, 255, which a search for the nearest colour could match, so it is
  // the index -1 that must stop the dropper.
  s.state.workGrid.cells[0].colorIndex = -1;
  s.state.workGrid.cells[0].cellColor[0] = 0;
  copyGrid(s.state.workGrid, s.record().cells);
  const CellGrid before = s.state.workGrid;
  s.state.tool = TOOL_DROPPER;
  s.state.selectedColor = 9;
  EXPECT_FALSE(paintCell(port, s.state, 0, 0));
  EXPECT_EQ(s.state.selectedColor, 9);
  EXPECT_TRUE(sameGrid(s.state.workGrid, before));
  EXPECT_FALSE(s.dirty());
}

inline void DropperPicksTheNearestColourOfTheTable(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  // Column 0, row 3 is cell 3. Its colour differs from blue (0, 0, 255) by only 10, 20 and 5, so
  // blue is the expected pick.
  PatternCell& cell = s.state.workGrid.cells[3];
  cell.colorIndex = 200;  // a colour from some other table; the index is not used
  cell.cellColor[0] = 10;
  cell.cellColor[1] = 20;
  cell.cellColor[2] = 250;
  copyGrid(s.state.workGrid, s.record().cells);
  const CellGrid before = s.state.workGrid;
  s.state.tool = TOOL_DROPPER;
  EXPECT_FALSE(paintCell(port, s.state, 0, 3));
  const uint8_t* picked = s.color(s.state.selectedColor);
  EXPECT_EQ(picked[0], 0);
  EXPECT_EQ(picked[1], 0);
  EXPECT_EQ(picked[2], 255);
  EXPECT_TRUE(sameGrid(s.state.workGrid, before));
  EXPECT_FALSE(s.dirty());
}

inline void PencilBeyondTheTablePaintsNothing(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  // Four colours of three bytes each take the 12 bytes. The table is linked to the old head before
  // it becomes the head, so the existing tables stay in the list.
  auto* small = static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
  small->count = 4;
  small->colors = static_cast<uint8_t*>(allocBlock(12));
  small->next = s.state.colorTables;  // released with the others
  s.state.colorTables = small;
  s.state.currentTable = small;
  s.state.selectedColor = 100;  // chosen in the web palette
  const CellGrid before = s.state.workGrid;
  EXPECT_FALSE(paintCell(port, s.state, 1, 1));
  EXPECT_TRUE(sameGrid(s.state.workGrid, before));
  EXPECT_FALSE(s.dirty());
  s.state.selectedColor = 3;
  EXPECT_TRUE(paintCell(port, s.state, 1, 1));
}

inline void PointsOutsideTheEightCellsChangeNothing(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  const CellGrid before = s.state.workGrid;
  // With 10 pixels per cell, 80 is the first position past cell 7. The negative points use -11,
  // since -11 / 10 is -1 in C++ while -1 / 10 is 0, a valid cell.
  const int16_t points[][2] = {{5, 8 * kCell}, {8 * kCell, 5}, {5, -kCell - 1}, {-kCell - 1, 5}};
  for (const auto& p : points) EXPECT_FALSE(paintAt(port, s.state, p[0], p[1]));
  EXPECT_TRUE(sameGrid(s.state.workGrid, before));
  EXPECT_FALSE(s.dirty());
  s.state.selectedColor = 40;
  EXPECT_TRUE(paintAt(port, s.state, 8 * kCell - 1, 8 * kCell - 1));  // the last pixel of cell 63
  EXPECT_EQ(s.record().cells.cells[63].colorIndex, 40);
}

inline void OneStrokeIsOneUndoAndTwoUndosRestore(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  EditorSession s(port);
  const CellGrid start = s.state.workGrid;
  s.state.selectedColor = 40;
  // Painting leaves the undo grid alone, so this one copy covers all three cells painted below.
  copyGrid(s.state.workGrid, s.state.undoGrid);  // the button goes down: the stroke begins
  for (int x = 0; x < 3; ++x) paintCell(port, s.state, x, 1);
  const CellGrid stroke = s.state.workGrid;
  // Undo exchanges the shown cells with the saved ones and commits the result to the record, so a
  // second call brings the stroke back.
  undoEdit(port, s.state);
  EXPECT_TRUE(sameGrid(s.state.workGrid, start));
  EXPECT_TRUE(sameGrid(s.record().cells, start));
  EXPECT_TRUE(script.wasInvalidated(IDC_PATTERN_SWATCH));
  undoEdit(port, s.state);
  EXPECT_TRUE(sameGrid(s.state.workGrid, stroke));
  EXPECT_TRUE(sameGrid(s.record().cells, stroke));
  EXPECT_EQ(s.record().size, 3);  // the size is not undone
}

inline void GrowingClearsOnlyTheGainedCells(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  EditorSession s(port);
  s.state.selectedColor = 40;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) paintCell(port, s.state, x, y);
  s.clean();
  resizePattern(port, s.state, 5, true);
  int cleared = 0;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      const PatternCell& cell = cellAt(s.record().cells, x, y);
      // Inside the new 5 x 5 square but outside the old 3 x 3 one: 25 - 9 = 16 cells.
      const bool gained = x < 5 && y < 5 && (x >= 3 || y >= 3);
      EXPECT_EQ(cell.colorIndex, gained ? 0 : 40) << x << "," << y;
      cleared += gained && isWhite(cell) ? 1 : 0;
    }
  }
  EXPECT_EQ(cleared, 16);
  EXPECT_EQ(s.record().size, 5);
  EXPECT_EQ(s.state.currentSize, 5);
  EXPECT_EQ(script.checkedRadio(), 6);
  EXPECT_TRUE(s.dirty());

  // Cell (3, 3) lies outside size 3. Shrinking leaves its index at 40; growing to 4 gains it
  // again, which clears it.
  paintCell(port, s.state, 3, 3);
  resizePattern(port, s.state, 3, true);  // shrinking keeps the hidden cell
  EXPECT_EQ(cellAt(s.record().cells, 3, 3).colorIndex, 40);
  resizePattern(port, s.state, 4, true);
  EXPECT_TRUE(isWhite(cellAt(s.record().cells, 3, 3)));
  EXPECT_TRUE(sameGrid(s.record().cells, s.state.workGrid));
}

inline void ChoosingTheCurrentSizeDoesNothing(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  EditorSession s(port);
  const size_t checks = script.radioChecks.size();
  resizePattern(port, s.state, 3, true);
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(script.radioChecks.size(), checks);
}

inline void PaintingLeavesOnlyTheCurrentPatternSelected(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  selectItems(port, {1, 0});  // the caret ends on "A", the pattern in the editor
  EXPECT_TRUE(paintCell(port, s.state, 0, 0));
  EXPECT_EQ(selectedItems(port), std::vector<int>{0});
}

inline void PaintingTheSameColourStillCommits(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  s.state.selectedColor = 40;
  paintCell(port, s.state, 0, 0);
  // The first painting already made the session dirty. The second must do so again although the
  // cell does not change.
  s.clean();
  EXPECT_TRUE(paintCell(port, s.state, 0, 0));
  EXPECT_TRUE(s.dirty());
}

inline void UndoWritesTheShownCellsIntoThePatternNowCurrent(Harness& h) {
  Port& port = h.port();
  EditorSession s(port);
  s.state.selectedColor = 40;
  paintCell(port, s.state, 0, 0);
  const CellGrid painted = s.state.workGrid;
  // Loading "B" changes the current id, so the undo that follows commits the painted cells of "A"
  // to "B".
  selectOnlyItem(port, 1);
  loadSelectedPattern(port, s.state, true);  // "B": the undo point holds "A"'s cells
  undoEdit(port, s.state);
  EXPECT_TRUE(sameGrid(s.record().cells, painted));
  EXPECT_EQ(s.state.currentPatternId, s.state.patterns[1].id);
}

}  // namespace scenario

#endif
