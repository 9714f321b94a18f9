#include "ui/editor_state.h"

#include <cstring>

#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "support/memory.h"

EditorState editorState;

void initEditorState(EditorState& state) {
  auto* web = static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
  if (web) buildWebPalette(web);
  state.colorTables = web;
  state.currentTable = web;
  state.currentTableIndex = 0;
  state.currentSize = 2;
  state.selectedColor = 0;
  state.tool = TOOL_PENCIL;
  state.currentPatternId = 0;
  state.expanded = 1;
  for (int i = 0; i < 64; ++i) {
    state.workGrid.cells[i].colorIndex = -1;
    state.undoGrid.cells[i].colorIndex = -1;
  }
}

void releaseEditorState(EditorState& state) {
  freeCollections(state);  // also the patterns
  freeColorTables(state);
  freeBlock(state.clipboard);
  std::memset(&state, 0, sizeof state);
}

void markDirty(EditorState& state) {
  if (state.currentCollection) state.currentCollection->dirty = 1;
}
