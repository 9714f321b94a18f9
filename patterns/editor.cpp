#include "patterns/editor.h"

#include "colour/colour_table.h"
#include "colour/nearest_colour.h"
#include "colour/palette_view.h"
#include "patterns/pattern_record.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

// The record at the list's current item, or nullptr.
PatternRecord* currentItemRecord(Port& dialog, EditorState& state) {
  const int i = listCurrentItem(dialog);
  if (i < 0 || !state.patterns || i >= state.patternCount) return nullptr;
  return &state.patterns[i];
}

void setCleared(PatternCell& cell) {
  cell.colorIndex = 0;
  cell.cellColor[0] = cell.cellColor[1] = cell.cellColor[2] = 255;
}

}  // namespace

void loadSelectedPattern(Port& dialog, EditorState& state, bool redraw) {
  PatternRecord* record = currentItemRecord(dialog, state);
  if (!record) return;
  state.currentPatternId = record->id;
  copyGrid(state.workGrid, state.undoGrid);
  copyGrid(record->cells, state.workGrid);
  state.currentPattern = record;
  state.currentSize = record->size;
  if (redraw) {
    invalidateControl(dialog, IDC_GRID);
    checkSizeRadio(&state, dialog);
  }
}

ResultCode commitEditor(Port& dialog, EditorState& state) {
  if (state.currentPatternId == 0) return RESULT_NONE;
  for (int32_t i = 0; state.patterns && i < state.patternCount; ++i) {
    PatternRecord& record = state.patterns[i];
    if (record.id != state.currentPatternId) continue;
    selectOnlyItem(dialog, i);
    copyGrid(state.workGrid, record.cells);
    record.reserved = 0;
    record.size = state.currentSize;
    markChanged(state, record.id);
    state.currentPattern = &record;
    return RESULT_OK;
  }
  return RESULT_NONE;  // the current pattern is gone
}

void resizePattern(Port& dialog, EditorState& state, int newSize, bool clearNew) {
  if (newSize < kMinPatternSize || newSize > kMaxPatternSize) return;
  PatternRecord* record = currentItemRecord(dialog, state);
  if (!record) return;
  const int old = record->size;
  if (newSize == old) return;
  record->size = newSize;
  if (newSize > old && clearNew) {
    // The square of the old size keeps its cells; the cells gained are white.
    for (int x = 0; x < newSize; ++x) {
      for (int y = 0; y < newSize; ++y) {
        if (x >= old || y >= old) setCleared(cellAt(state.workGrid, x, y));
      }
    }
    copyGrid(state.workGrid, record->cells);
  }
  markChanged(state, record->id);
  state.currentSize = newSize;
  checkSizeRadio(&state, dialog);
}

bool paintAt(Port& dialog, EditorState& state, int16_t y, int16_t x) {
  if (!state.patterns || state.patternCount == 0) return false;
  if (state.gridCellSize <= 0) return false;
  const int column = (x - state.gridRect.left) / state.gridCellSize;
  const int row = (y - state.gridRect.top) / state.gridCellSize;
  if (column < 0 || column > 7 || row < 0 || row > 7) return false;
  PatternCell& cell = cellAt(state.workGrid, column, row);

  int tool = state.tool;
  if (dialog.isAltDown()) {
    if (tool == TOOL_PENCIL)
      tool = TOOL_DROPPER;
    else if (tool == TOOL_DROPPER)
      tool = TOOL_PENCIL;
  }

  if (tool == TOOL_DROPPER) {
    if (cell.colorIndex == -1) return false;
    const int32_t index = nearestColor(state, cell.cellColor);
    if (index < 0) return false;
    selectColor(dialog, state, index);
    invalidateControl(dialog, IDC_COLOR_TABLE);
    return false;
  }
  if (tool == TOOL_ERASER) {
    cell.colorIndex = state.selectedColor;
    cell.cellColor[0] = cell.cellColor[1] = cell.cellColor[2] = 255;
  } else {
    // A selected colour beyond the table in use (left over from a larger
    // table) has no entry to paint with.
    const ColorTable* table = state.currentTable;
    if (!table || !table->colors || state.selectedColor < 0 || state.selectedColor >= table->count)
      return false;
    const uint8_t* rgb = table->colors + 3 * state.selectedColor;
    cell.colorIndex = state.selectedColor;
    for (int c = 0; c < 3; ++c) cell.cellColor[c] = rgb[c];
  }
  commitEditor(dialog, state);
  return true;
}

void undoEdit(Port& dialog, EditorState& state) {
  if (state.patternCount == 0) return;
  CellGrid swap;
  copyGrid(state.workGrid, swap);
  copyGrid(state.undoGrid, state.workGrid);
  copyGrid(swap, state.undoGrid);
  commitEditor(dialog, state);
  invalidateControl(dialog, IDC_GRID);
  invalidateControl(dialog, IDC_PATTERN_SWATCH);
  invalidateControl(dialog, IDC_PATTERN_LIST);
}
