#ifndef PATCHWERK_DIALOG_ABOUT_BOX_H
#define PATCHWERK_DIALOG_ABOUT_BOX_H
// DIALOG_ABOUT, shown modally for the host's about selector.
#include <windows.h>

INT_PTR showAboutBox();

#endif
