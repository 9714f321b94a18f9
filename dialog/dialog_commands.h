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

// The gradient's threshold matrix: the size radio pressed in this dialog
// run, else 8. The radios show the pattern's size, which is no choice for
// the gradient; forgetPressedSize starts a run afresh.
int gradientSize();
void forgetPressedSize();

#endif
