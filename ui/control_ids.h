#ifndef PATCHWERK_UI_CONTROL_IDS_H
#define PATCHWERK_UI_CONTROL_IDS_H
// Control ids of the dialogs and the main dialog's private messages. Shared by
// the core, the Win32 dialog code and the resource script (plain #defines so
// that windres can read them too).

#define IDC_SIZE_2X2 3
#define IDC_SIZE_8X8 9
#define IDC_RENAME 10
#define IDC_NEW 11
#define IDC_PATTERN_LIST 1013
#define IDC_COLLECTION_COMBO 1018
#define IDC_COLORTABLE_COMBO 1019
#define IDC_GRID 1022
#define IDC_COLOR_TABLE 1024
#define IDC_PATTERN_SWATCH 1025
#define IDC_RGB_SWATCH 1026
#define IDC_BANNER_LEFT 1028
#define IDC_BANNER_RIGHT 1029
#define IDC_GENERATE 1030
#define IDC_NAME_EDIT 1035
#define IDC_TOOL_PENCIL 1041
#define IDC_TOOL_DROPPER 1042
#define IDC_TOOL_ERASER 1043
#define IDC_EXPAND 1044
#define IDC_SEPARATOR 1052
#define IDC_BANNER_FILL 1053

// Command ids of the dialog manager (the values of IDOK and IDCANCEL).
#define IDC_OK_BUTTON 1
#define IDC_CANCEL_BUTTON 2

#define MSG_SELECT_COMBO_ITEM 9997
#define MSG_RESTORE_FOCUS 9998
#define MSG_REFRESH_SELECTION 9999

#endif
