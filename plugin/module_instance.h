#ifndef PATCHWERK_PLUGIN_MODULE_INSTANCE_H
#define PATCHWERK_PLUGIN_MODULE_INSTANCE_H
// The library's own module, kept by the load hook: its resources hold the
// dialogs, images, cursors and strings. The dialog is handed it by the entry
// point and never reads it from here.
#include <windows.h>

extern HINSTANCE moduleInstance;
// What the load hook does: keeps module in moduleInstance and has the string
// table loaded from its resources.
void installStringResources(HINSTANCE module);

#endif
