#ifndef PATCHWERK_HOST_DIALOG_WARM_UP_H
#define PATCHWERK_HOST_DIALOG_WARM_UP_H
// The first dialog of a process pays for what Wine sets up once per process
// and control class: a standby host makes and destroys a hidden dialog of
// the editor's kinds of controls (buttons of each style, an owner-drawn
// list, drop-down lists, statics) before its run, so that the run's editor
// opens at the cost of its own windows. Nothing of the plug-in is loaded.
#include <windows.h>

// False when the dialog could not be made; it is gone again either way.
bool warmUpDialog(HWND owner);

#endif
