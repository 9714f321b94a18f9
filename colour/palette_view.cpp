// The palette view's cell geometry and the selection of a palette colour.
#include "colour/palette_view.h"

#include "colour/colour_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/port.h"

namespace {
int32_t columnsOf(const EditorState& state) {
  return state.tableColumns > 0 ? state.tableColumns : kTableColumns;
}

// The frame of a cell in dialog coordinates, with two pixels to spare on
// every side, so that the old frame is wiped out completely.
void invalidateFrame(Port& dialog, const EditorState& state, int index) {
  const Rect32 view = dialog.controlRect(IDC_COLOR_TABLE);
  Rect32 r = colorCellRect(state, index);
  r.left += view.left - 2;
  r.top += view.top - 2;
  r.right += view.left + 2;
  r.bottom += view.top + 2;
  dialog.invalidateRect(r, true);
}
}  // namespace

Rect32 colorCellRect(const EditorState& state, int index) {
  const int32_t p = state.colorCellSize + 1;
  const int32_t columns = columnsOf(state);
  Rect32 r;
  r.left = 1 + (index % columns) * p;
  r.top = 1 + (index / columns) * p;
  r.right = r.left + state.colorCellSize + 2;
  r.bottom = r.top + state.colorCellSize + 2;
  return r;
}

void selectColorAt(Port& dialog, EditorState& state, int16_t y, int16_t x) {
  const int32_t p = state.colorCellSize + 1;
  if (p <= 0) return;  // never laid out
  const int32_t columns = columnsOf(state);
  const int32_t column = (x - 1) / p;
  const int32_t row = (y - 1) / p;
  // The right border pixel of the last column would otherwise map to the
  // first colour of the next row.
  if (column < 0 || column >= columns || row < 0) return;
  selectColor(dialog, state, row * columns + column);
}

void selectColor(Port& dialog, EditorState& state, int index) {
  if (!state.currentTable || index == state.selectedColor || index < 0 ||
      index >= state.currentTable->count) {
    return;
  }
  invalidateFrame(dialog, state, state.selectedColor);
  state.selectedColor = index;
  invalidateFrame(dialog, state, state.selectedColor);
}
