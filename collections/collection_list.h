#ifndef PATCHWERK_COLLECTIONS_COLLECTION_LIST_H
#define PATCHWERK_COLLECTIONS_COLLECTION_LIST_H
// The collections the dialog knows during one run: one CollectionEntry per
// ".col" file of the collections folder, in the order the directory search
// returned them, and the default collection made when there is none.
#include <cstdint>

struct EditorState;
struct Port;

struct CollectionEntry {
  CollectionEntry* next;
  char fileName[256];  // with ".col", without folder; at most 255 characters
  int32_t dirty;       // 1 while the patterns in memory differ from the file
};

void appendCollection(EditorState& state, CollectionEntry* entry);
void removeCollection(EditorState& state, CollectionEntry* entry);
void freeCollections(EditorState& state);
void scanCollections(Port& dialog, EditorState& state);
int16_t createDefaultCollection(Port& dialog, EditorState& state);
// name is a PString; position becomes the entry's position or -1.
CollectionEntry* findCollection(EditorState& state, const uint8_t* name, int16_t& position);

#endif
