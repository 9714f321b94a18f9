#ifndef PATCHWERK_DIALOG_MAIN_DIALOG_H
#define PATCHWERK_DIALOG_MAIN_DIALOG_H
// The main dialog "DITHERPARAM": its exported procedure and the launch from
// the start selector.
#include <windows.h>

struct InstanceBlock;

extern "C" INT_PTR CALLBACK MainDialogFilterProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// Registers the dialog's button class (no class cursor) and runs the dialog
// modally, owned by the host's window; the dialog reports through
// instance->result and the ParameterBlock's chosenPattern.
void runMainDialog(InstanceBlock* instance);

#endif
