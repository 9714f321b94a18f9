#ifndef PATCHWERK_RESOURCES_RESOURCE_IDS_H
#define PATCHWERK_RESOURCES_RESOURCE_IDS_H
// The ids of the bitmaps and cursors, shared by the resource scripts and the
// dialog code (plain #defines so that windres reads them too).

// Bitmaps
#define IDB_BANNER_BLACK 105
#define IDB_BANNER_LOGO 106
#define IDB_TOGGLE_COLLAPSED 108
#define IDB_TOGGLE_COLLAPSED_PRESSED 109
#define IDB_TOGGLE_EXPANDED 110
#define IDB_TOGGLE_EXPANDED_PRESSED 111
#define IDB_TOOL_DROPPER 112
#define IDB_TOOL_ERASER 113
#define IDB_GENERATE 114
#define IDB_GENERATE_PRESSED 115
#define IDB_TOOL_PENCIL 116
#define IDB_TOOL_PENCIL_ACTIVE 117
#define IDB_TOOL_ERASER_ACTIVE 118
#define IDB_TOOL_DROPPER_ACTIVE 119

// Cursors
#define IDR_CURSOR_DROPPER 101
#define IDR_CURSOR_PENCIL 120
#define IDR_CURSOR_ERASER 121

#endif
