#ifndef PATCHWERK_UI_EDITOR_STATE_H
#define PATCHWERK_UI_EDITOR_STATE_H
// The dialog-wide working record. One static instance (editorState) serves
// every dialog run: each start releases what the previous run left, fills it
// with zero bytes and sets the starting values (initEditorState). It owns the
// colour-table list, the collection list, the pattern array and the
// clipboard; the pattern array outlives the dialog until the next start.
#include <cstdint>

#include "model/records.h"
#include "support/rect16.h"

struct CollectionPrefetch;

struct ColorTable;
struct CollectionEntry;

struct EditorState {
  ColorTable* colorTables;
  ColorTable* currentTable;
  int32_t currentTableIndex;
  int32_t selectedColor;
  int32_t tableColumns;
  CollectionEntry* collections;
  CollectionEntry* currentCollection;
  int32_t currentCollectionIndex;
  PatternRecord* clipboard;
  int32_t clipboardCount;
  int32_t expanded;
  void* patternList;  // window handles; opaque to the core
  PatternRecord* patterns;
  int32_t patternCount;
  int32_t nextId;
  int16_t gridCellSize;
  int32_t currentSize;
  Rect16 gridRect;
  int16_t targetColor[3];
  CellGrid workGrid;
  CellGrid undoGrid;
  int32_t tool;  // 0 pencil, 1 dropper, 2 eraser
  PatternRecord* currentPattern;
  int32_t currentPatternId;
  uint8_t* lastCollectionName;  // the ParameterBlock's lastCollection PString
  int16_t expandedWidth;
  int16_t collapsedWidth;
  int16_t dialogHeight;
  int16_t colorCellSize;
  void* collectionCombo;
  void* colorTableCombo;
  char collectionsFolder[1028];
  // While the rename dialog of a collection runs: the collection renamed, so
  // that the name check lets its own name change case (collectionNameTaken).
  CollectionEntry* renamingCollection;
  // While the dialog opens: the collection read ahead, which the first
  // readCollection takes when it is the file it reads (readPrefetchedCollection).
  CollectionPrefetch* prefetch;
};

enum Tool { TOOL_PENCIL = 0, TOOL_DROPPER = 1, TOOL_ERASER = 2 };

extern EditorState editorState;

// Starting values of a zeroed state: the web palette as the only table and in
// use, size 2, pencil, expanded, both grids never painted (colorIndex -1).
void initEditorState(EditorState& state);
// Releases everything the state owns (tables, collections, patterns,
// clipboard) and zero-fills it.
void releaseEditorState(EditorState& state);

// Marks the current collection dirty, if there is one, and changed in more
// than added patterns.
void markDirty(EditorState& state);
// Marks it dirty for a change to the record of that id: a change to a record
// read from the file makes the save one that cannot be merged; a change to a
// record added since the read keeps it an add.
void markChanged(EditorState& state, int32_t id);

#endif
