/*
 * Measures, places and centres windows directly through their handles. Rectangles of controls are
 * in the parent's client coordinates, the same ones MoveWindow expects for a child, so a measured
 * position can be passed straight back.
 */
#include "dialog/window_helpers.h"

#include "ui/window_utils.h"

Rect32 controlRect(HWND window, int id) {
  // Stays all zeros when the window has no such control.
  RECT r = {0, 0, 0, 0};
  HWND control = GetDlgItem(window, id);
  if (control) {
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  }
  return {r.left, r.top, r.right, r.bottom};
}

void placeControl(HWND window, int id, const Rect32& rect, bool repaint) {
  HWND control = GetDlgItem(window, id);
  if (!control) return;
  int x = rect.left;
  int y = rect.top;
  // Only a corner of exactly 0, 0 means keep the position: {0, 0, 60, 70} resizes in place, while
  // {0, 5, 60, 75} moves the control.
  if (x == 0 && y == 0) {
    const Rect32 now = controlRect(window, id);
    x = now.left;
    y = now.top;
  }
  MoveWindow(control, x, y, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void resizeWindow(HWND window, int width, int height) {
  RECT r;
  GetWindowRect(window, &r);
  MoveWindow(window, r.left, r.top, width, height, TRUE);
}

void centerDialog(HWND window) {
  // GetParent gives a popup's owner, which is what a modal dialog has.
  HWND reference = GetParent(window);
  if (!reference) reference = GetDesktopWindow();
  RECT client;
  GetClientRect(reference, &client);
  // Both corners go to screen coordinates, to match the outer rectangle and the screen size used
  // below.
  MapWindowPoints(reference, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT outer;
  GetWindowRect(window, &outer);
  const bool hasSystemMenu = (GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU) != 0;
  const Point32 p = centerPosition({client.left, client.top, client.right, client.bottom},
                                   outer.right - outer.left, outer.bottom - outer.top,
                                   GetSystemMetrics(SM_CXSIZE), hasSystemMenu,
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // SWP_NOSIZE makes the two zeros for the size ignored.
  SetWindowPos(window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
