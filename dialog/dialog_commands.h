#ifndef PATCHWERK_DIALOG_DIALOG_COMMANDS_H
#define PATCHWERK_DIALOG_DIALOG_COMMANDS_H
// The main dialog's WM_COMMAND: buttons, the pattern list and the drop-downs.
#include <windows.h>

#include <cstdint>

struct EditorState;

// The result of the procedure.
BOOL onDialogCommand(HWND window, EditorState& state, WPARAM wParam);

// Asks the host's colour picker, starting at rgb (red, green, blue); true
// with rgb the picked colour, false with rgb unchanged.
bool askHostColor(int16_t* rgb);

// The gradient's threshold matrix: once a size radio was pressed in this
// dialog run, the size the radios show (a driver may check one without its
// command, so that no pattern is resized), else 8. Unpressed radios show the
// pattern's size, which is no choice for the gradient; forgetPressedSize
// starts a run afresh.
int gradientSize(HWND window, const EditorState& state);
void forgetPressedSize();

#endif
