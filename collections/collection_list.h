#ifndef PATCHWERK_COLLECTIONS_COLLECTION_LIST_H
#define PATCHWERK_COLLECTIONS_COLLECTION_LIST_H
// The collections the dialog knows during one run: one CollectionEntry per
// ".col" file of the collections folder, in the order the directory search
// returned them, and the default collection made when there is none.
#include <cstdint>

#include "model/collection_store.h"
#include "model/records.h"
#include "support/file_io.h"

struct EditorState;
struct Port;

void appendCollection(EditorState& state, CollectionEntry* entry);
void removeCollection(EditorState& state, CollectionEntry* entry);
void freeCollections(EditorState& state);
void scanCollections(Port& dialog, EditorState& state);
ResultCode createDefaultCollection(Port& dialog, EditorState& state);
// name is a PString; position becomes the entry's position or -1. Compares
// display names bytewise with case kept: first the name as given, then the
// name with its extension cut off.
CollectionEntry* findCollection(EditorState& state, const uint8_t* name, int16_t& position);

// The name check of "Neue Sammlung..." and "Sammlung neu benennen...": true
// when a collection of that name exists with letter case ignored, as the
// Windows file system folds it (A..Z and the Windows-1252 letters that have a
// case partner). While state.renamingCollection is set, that collection's own
// name counts as taken only when it is typed exactly, so its case can change.
bool collectionNameTaken(EditorState& state, const uint8_t* name);
uint8_t foldLetterCase(uint8_t c);  // to lower case, as the file system compares

// The display name of a collection: its fileName without the extension.
void displayName(const CollectionEntry& entry, uint8_t* name);  // a PString

// path = collectionsFolder, separator, name and extension (which may be "");
// false when it does not fit into capacity.
constexpr int kCollectionPathCapacity = 1300;
bool collectionPath(const EditorState& state, const char* name, const char* extension, char* path,
                    int capacity);

#endif
