#ifndef PATCHWERK_DIALOG_WINDOW_HELPERS_H
#define PATCHWERK_DIALOG_WINDOW_HELPERS_H
// Window geometry over real windows: control rectangles in a dialog's client
// coordinates, placing and sizing windows, and centring a dialog over its
// owner (the placement rule itself is centerPosition in ui/window_utils.h).
#include <windows.h>

#include "support/rect16.h"

// Rectangle of control `id` in the client coordinates of `window`.
Rect32 controlRect(HWND window, int id);
// Gives control `id` the size of `rect`; its top-left corner becomes that of
// `rect`, unless `rect` starts at 0, 0, in which case the control stays put.
void placeControl(HWND window, int id, const Rect32& rect, bool repaint);
// New outer size, same top-left corner on the screen; repaints.
void resizeWindow(HWND window, int width, int height);
// Over the owner's client area (the desktop without one): a caption button
// left of centre (two thirds of one without a system menu), one third down,
// kept on the screen.
void centerDialog(HWND window);

#endif
