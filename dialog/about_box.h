#ifndef PATCHWERK_DIALOG_ABOUT_BOX_H
#define PATCHWERK_DIALOG_ABOUT_BOX_H
// DIALOG_ABOUT, shown modally for the host's about selector.
#include <windows.h>

// module holds the template and its banner.
INT_PTR showAboutBox(HINSTANCE module);

#endif
