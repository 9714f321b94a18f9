#ifndef PATCHWERK_DIALOG_NAME_DIALOGS_H
#define PATCHWERK_DIALOG_NAME_DIALOGS_H
// The two name dialogs (DIALOG_NEW for collections, DIALOG_RENAME for
// patterns). name is a PString of 256 bytes: shown when the
// dialog opens, replaced by the confirmed name; unchanged after a cancel.
#include <windows.h>

#include <cstdint>

struct EditorState;

bool askCollectionName(HWND window, EditorState& state, uint8_t* name);
bool askPatternName(HWND window, EditorState& state, uint8_t* name);

// PStrings in and out of an edit field. getEditText delivers at most 254
// characters into name (256 bytes); setEditText shortens a name of 255 to 254
// in place and writes a zero byte behind it.
void getEditText(HWND dialog, int id, uint8_t* name);
void setEditText(HWND dialog, int id, uint8_t* name);
// Selects the whole text of the edit field and gives it the focus.
void selectAllAndFocus(HWND dialog, int id);

#endif
