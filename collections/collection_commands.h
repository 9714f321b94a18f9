#ifndef PATCHWERK_COLLECTIONS_COLLECTION_COMMANDS_H
#define PATCHWERK_COLLECTIONS_COLLECTION_COMMANDS_H
// The collection drop-down: N collections, the separator and the three
// commands "Neue Sammlung...", "Sammlung neu benennen...", "Sammlung
// löschen...", told apart by their distance from the end.
#include <cstdint>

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

#endif
