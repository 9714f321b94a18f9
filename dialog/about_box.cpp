#include "dialog/about_box.h"

#include "dialog/callback_guard.h"
#include "dialog/window_helpers.h"
#include "ui/control_ids.h"

// DIALOG_ABOUT: the logo banner, a black fill up to the right edge, the texts
// and OK, the only way out (Escape and IDCANCEL leave it open).

namespace {

void placeBannerFill(HWND dialog) {
  const Rect32 banner = controlRect(dialog, IDC_BANNER_LEFT);
  RECT window;
  GetWindowRect(dialog, &window);
  POINT rightEdge = {window.right, window.top};
  ScreenToClient(dialog, &rightEdge);
  HWND fill = GetDlgItem(dialog, IDC_BANNER_FILL);
  SetWindowPos(fill, nullptr, banner.right, banner.top, rightEdge.x - 2 - banner.right,
               banner.bottom - banner.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR aboutMessage(HWND dialog, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      placeBannerFill(dialog);
      centerDialog(dialog);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return guardCallback(TRUE, [&] { return aboutMessage(dialog, message, wParam); });
}

}  // namespace

INT_PTR showAboutBox(HINSTANCE module) {
  return DialogBoxParamA(module, "DIALOG_ABOUT", nullptr, aboutProc, 0);
}
