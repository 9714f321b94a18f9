#ifndef PATCHWERK_UI_WIN32_NAME_DIALOGS_H
#define PATCHWERK_UI_WIN32_NAME_DIALOGS_H
// The two name dialogs (DIALOG_NEW for collections, DIALOG_RENAME for
// patterns) and the about box. name is a PString of 256 bytes: shown when the
// dialog opens, replaced by the confirmed name; unchanged after a cancel.
#include <windows.h>

#include <cstdint>

struct EditorState;

bool askCollectionName(HWND window, EditorState& state, uint8_t* name);
bool askPatternName(HWND window, EditorState& state, uint8_t* name);
INT_PTR showAboutBox();

#endif
