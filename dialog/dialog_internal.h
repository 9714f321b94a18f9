#ifndef PATCHWERK_DIALOG_DIALOG_INTERNAL_H
#define PATCHWERK_DIALOG_DIALOG_INTERNAL_H
// What the three files of the main dialog procedure share: main_dialog.cpp
// (opening, layout, expanding, closing, private messages), dialog_commands.cpp
// (WM_COMMAND) and dialog_input.cpp (keys, mouse, cursor).
#include <windows.h>

struct EditorState;
struct InstanceBlock;
struct ParameterBlock;

// The blocks of the running dialog.
extern InstanceBlock* runInstance;
extern ParameterBlock* runParameters;

enum ExpandMode { TOGGLE = 1, EXPAND = 2, COLLAPSE = 3 };
void setExpanded(HWND window, EditorState& state, ExpandMode mode);

// "&Füllen" and "Abbrechen". Both stay open when the collection could not be
// saved, after telling the user.
void closeWithFill(HWND window, EditorState& state);
void closeWithCancel(HWND window, EditorState& state);

// WM_COMMAND; the result of the procedure.
BOOL onDialogCommand(HWND window, EditorState& state, WPARAM wParam);

// Keys, mouse, cursor.
BOOL onKeyDown(HWND window, EditorState& state, WPARAM key);
BOOL onSysKeyUp(HWND window, EditorState& state, WPARAM key);
BOOL onMouse(HWND window, EditorState& state, UINT message);
void onCaptureChanged(HWND window, EditorState& state, HWND newCapture);
BOOL onSetCursor(HWND window, EditorState& state);

// Repaints of control groups.
void invalidateEditor(HWND window);
void invalidateTools(HWND window);
void invalidateDialogControl(HWND window, int id);

// 0 pencil, 1 dropper, 2 eraser: the cursor over a control for a tool, with
// the Alt key's exchange applied.
int toolCursor(int controlId, int tool);
void setToolCursor(InstanceBlock* instance, int controlId, int tool);

#endif
