#ifndef PATCHWERK_DIALOG_DIALOG_COMMANDS_H
#define PATCHWERK_DIALOG_DIALOG_COMMANDS_H
// The main dialog's WM_COMMAND: buttons, the pattern list and the drop-downs.
#include <windows.h>

struct EditorState;

// The result of the procedure.
BOOL onDialogCommand(HWND window, EditorState& state, WPARAM wParam);

#endif
