#include "patterns/pattern_record.h"

#include <cstring>

#include "ui/editor_state.h"

void copyGrid(const CellGrid& source, CellGrid& destination) {
  std::memmove(&destination, &source, sizeof(CellGrid));
}

void clearGrid(CellGrid& grid) {
  for (PatternCell& cell : grid.cells) {
    cell.colorIndex = 0;
    cell.cellColor[0] = cell.cellColor[1] = cell.cellColor[2] = 255;
  }
}

void copyRecord(EditorState& state, const PatternRecord& source, PatternRecord& destination,
                CopyMode mode) {
  std::memcpy(&destination, &source, sizeof(PatternRecord));
  if (mode == NEW_ID) destination.id = ++state.nextId;
  destination.reserved = 0;
}

PatternRecord* findRecordById(EditorState* state, int32_t id) {
  if (!state || !state->patterns) return nullptr;
  for (int32_t i = 0; i < state->patternCount; ++i) {
    if (state->patterns[i].id == id) return &state->patterns[i];
  }
  return nullptr;
}
