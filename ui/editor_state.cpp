#include "ui/editor_state.h"

#include <cstring>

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
  freeBlock(state.patterns);
  freeCollectionEntries(state.collections);
  freeColorTableList(state.colorTables);
  freeBlock(state.clipboard);
  std::memset(&state, 0, sizeof state);
}

void markDirty(EditorState& state) {
  if (!state.currentCollection) return;
  state.currentCollection->dirty = 1;
  state.currentCollection->edited = 1;
}

void markChanged(EditorState& state, int32_t id) {
  CollectionEntry* entry = state.currentCollection;
  if (!entry) return;
  entry->dirty = 1;
  if (id <= entry->lastReadId) entry->edited = 1;
}
