#ifndef PATCHWERK_DIALOG_DIALOG_INPUT_H
#define PATCHWERK_DIALOG_DIALOG_INPUT_H
// The main dialog's keys, mouse and cursors, and the repaints of its control
// groups.
#include <windows.h>

struct EditorState;
struct InstanceBlock;

BOOL onKeyDown(HWND window, EditorState& state, WPARAM key);
BOOL onSysKeyUp(HWND window, EditorState& state, WPARAM key);
BOOL onMouse(HWND window, EditorState& state, UINT message);
void onCaptureChanged(HWND window, EditorState& state, HWND newCapture);
BOOL onSetCursor(HWND window, EditorState& state);

void invalidateEditor(HWND window);
void invalidateTools(HWND window);
void invalidateDialogControl(HWND window, int id);

// 0 pencil, 1 dropper, 2 eraser: the cursor over a control for a tool, with
// the Alt key's exchange applied.
int toolCursor(int controlId, int tool);
void setToolCursor(InstanceBlock* instance, int controlId, int tool);

#endif
