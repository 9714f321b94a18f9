#include "patterns/generate.h"

#include "colour/colour_table.h"
#include "colour/mix.h"
#include "colour/nearest_colour.h"
#include "patterns/editor.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "support/memory.h"
#include "ui/editor_state.h"

namespace {
void paintCell(PatternCell& cell, const ColorTable& table, int32_t index) {
  cell.colorIndex = index;
  for (int c = 0; c < 3; ++c) cell.cellColor[c] = table.colors[3 * index + c];
}

// Adds a pattern of `size` with a default name and writes the palette
// indexes cells[8x + y] into it, the grid shown before kept as the undo point.
void addGeneratedPattern(Port& dialog, EditorState& state, int size, const int32_t* cells) {
  const ColorTable& table = *state.currentTable;
  uint8_t name[256];
  makeDefaultName(state, name);
  const int32_t previousSize = state.currentSize;
  state.currentSize = size;
  if (addPattern(dialog, state, name) != 0) {
    // The pattern in the editor stays as it was, and so does its size.
    state.currentSize = previousSize;
    return;
  }
  copyGrid(state.workGrid, state.undoGrid);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) paintCell(cellAt(state.workGrid, x, y), table, cells[8 * x + y]);
  commitEditor(dialog, state);
}
}  // namespace

void generatePattern(Port& dialog, EditorState& state) {
  const ColorTable* table = state.currentTable;
  uint16_t target[3];
  for (int c = 0; c < 3; ++c) target[c] = static_cast<uint16_t>(state.targetColor[c]);

  int32_t exact = -1;
  DistanceEntry* entries = rankColors(table, target, exact);
  if (!entries) return;  // no colours, or no memory: nothing changes
  int32_t first = exact;
  int32_t second = exact;
  if (exact < 0) {
    first = entries[0].index;
    // A table of one colour has no next nearest: that colour serves twice.
    second = table->count > 1 ? entries[1].index : first;
  }
  freeBlock(entries);

  int32_t cells[64];
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) cells[8 * x + y] = (x + y) % 2 != 0 ? first : second;
  addGeneratedPattern(dialog, state, 2, cells);
}

void generateMixedPattern(Port& dialog, EditorState& state, int size) {
  const ColorTable* table = state.currentTable;
  if (!table) return;
  // Components above 255 count as 255, as in the nearest-colour search.
  uint8_t target[3];
  for (int c = 0; c < 3; ++c) {
    const uint16_t v = static_cast<uint16_t>(state.targetColor[c]);
    target[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
  }
  int32_t cells[64];
  if (!mixPattern(table->colors, table->count, target, size, cells)) return;
  addGeneratedPattern(dialog, state, size, cells);
}
