#ifndef PATCHWERK_COLLECTIONS_COLLECTION_COMMANDS_H
#define PATCHWERK_COLLECTIONS_COLLECTION_COMMANDS_H
// The collection drop-down: N collections, the separator and the three
// commands "Neue Sammlung...", "Sammlung neu benennen...", "Sammlung
// löschen...", told apart by their distance from the end.
#include <cstdint>

#include "support/results.h"

struct EditorState;
struct Port;

constexpr int MAX_COLLECTIONS = 60;

void fillCollectionCombo(Port& dialog, EditorState& state);
void switchCollection(Port& dialog, EditorState& state, int position, bool load, bool rememberName,
                      bool refreshEditor);
bool newCollection(Port& dialog, EditorState& state);
void renameCollection(Port& dialog, EditorState& state);
bool confirmDelete(Port& dialog, EditorState& state);
bool deleteCollection(Port& dialog, EditorState& state);
void onCollectionComboChange(Port& dialog, EditorState& state);
// lastCollection: the ParameterBlock's PString.
void chooseInitialCollection(Port& dialog, EditorState& state, uint8_t* lastCollection);
// Writes the current collection without asking; on failure tells the user
// (string 32) and returns false, so that the caller does not leave it.
bool saveCurrentCollection(Port& dialog, EditorState& state);
// The save before the dialog closes (ask: with the question of string 25).
// When it fails: string 32, then `question` (a string id with %s for the
// file name) whether to close all the same; true when the dialog may close.
bool saveBeforeClosing(Port& dialog, EditorState& state, bool ask, int question);

// For a save that found its file changed by another program: a collection
// name that no collection and no file has, "<current name> (2)" and on.
bool freeCollectionName(EditorState& state, char* name, int capacity);
// Makes a new collection `name` (its file created exclusively), holding the
// patterns in memory, current in place of the old one, and writes it.
ResultCode saveAsNewCollection(Port& dialog, EditorState& state, const char* name);

#endif
