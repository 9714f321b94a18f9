#include "dialog/win32_port.h"

#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "colour/palette_format.h"
#include "dialog/name_dialogs.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/window_utils.h"

// The core's message, style and answer numbers are the platform's own, so
// the port passes them through unchanged.
static_assert(LBM_ADDSTRING == LB_ADDSTRING, "LB_ADDSTRING");
static_assert(LBM_INSERTSTRING == LB_INSERTSTRING, "LB_INSERTSTRING");
static_assert(LBM_DELETESTRING == LB_DELETESTRING, "LB_DELETESTRING");
static_assert(LBM_RESETCONTENT == LB_RESETCONTENT, "LB_RESETCONTENT");
static_assert(LBM_SETSEL == LB_SETSEL, "LB_SETSEL");
static_assert(LBM_GETSEL == LB_GETSEL, "LB_GETSEL");
static_assert(LBM_GETCURSEL == LB_GETCURSEL, "LB_GETCURSEL");
static_assert(LBM_GETTEXT == LB_GETTEXT, "LB_GETTEXT");
static_assert(LBM_GETTEXTLEN == LB_GETTEXTLEN, "LB_GETTEXTLEN");
static_assert(LBM_GETCOUNT == LB_GETCOUNT, "LB_GETCOUNT");
static_assert(LBM_GETSELCOUNT == LB_GETSELCOUNT, "LB_GETSELCOUNT");
static_assert(LBM_GETITEMDATA == LB_GETITEMDATA, "LB_GETITEMDATA");
static_assert(LBM_SETITEMDATA == LB_SETITEMDATA, "LB_SETITEMDATA");
static_assert(LBM_SETCARETINDEX == LB_SETCARETINDEX, "LB_SETCARETINDEX");
static_assert(LBM_SETREDRAW == WM_SETREDRAW, "WM_SETREDRAW");
static_assert(CBM_ADDSTRING == CB_ADDSTRING, "CB_ADDSTRING");
static_assert(CBM_DELETESTRING == CB_DELETESTRING, "CB_DELETESTRING");
static_assert(CBM_GETCOUNT == CB_GETCOUNT, "CB_GETCOUNT");
static_assert(CBM_GETCURSEL == CB_GETCURSEL, "CB_GETCURSEL");
static_assert(CBM_GETLBTEXT == CB_GETLBTEXT, "CB_GETLBTEXT");
static_assert(CBM_GETLBTEXTLEN == CB_GETLBTEXTLEN, "CB_GETLBTEXTLEN");
static_assert(CBM_INSERTSTRING == CB_INSERTSTRING, "CB_INSERTSTRING");
static_assert(CBM_RESETCONTENT == CB_RESETCONTENT, "CB_RESETCONTENT");
static_assert(CBM_SELECTSTRING == CB_SELECTSTRING, "CB_SELECTSTRING");
static_assert(CBM_SETCURSEL == CB_SETCURSEL, "CB_SETCURSEL");
static_assert(CBM_FINDSTRINGEXACT == CB_FINDSTRINGEXACT, "CB_FINDSTRINGEXACT");
static_assert(kListError == LB_ERR && kListError == CB_ERR, "LB_ERR");
static_assert(BOX_OK == MB_OK && BOX_YESNO == MB_YESNO, "MB_OK, MB_YESNO");
static_assert(BOX_ICON_ERROR == MB_ICONERROR && BOX_ICON_QUESTION == MB_ICONQUESTION &&
                  BOX_ICON_WARNING == MB_ICONWARNING,
              "MB_ICON...");
static_assert(ANSWER_OK == IDOK && ANSWER_YES == IDYES && ANSWER_NO == IDNO, "IDOK, IDYES, IDNO");

Win32Port::Win32Port(HWND dialog)
    : Win32Port(dialog, dialog ? GetDlgItem(dialog, IDC_PATTERN_LIST) : nullptr,
                dialog ? GetDlgItem(dialog, IDC_COLLECTION_COMBO) : nullptr,
                dialog ? GetDlgItem(dialog, IDC_COLORTABLE_COMBO) : nullptr) {}

Win32Port::Win32Port(HWND dialog, HWND patternList, HWND collectionCombo, HWND colorTableCombo)
    : dialog(dialog),
      patternList(patternList),
      collectionCombo(collectionCombo),
      colorTableCombo(colorTableCombo) {}

namespace {

HWND controlWindow(const Win32Port& port, int controlId) {
  switch (controlId) {
    case IDC_PATTERN_LIST:
      return port.patternList;
    case IDC_COLLECTION_COMBO:
      return port.collectionCombo;
    case IDC_COLORTABLE_COMBO:
      return port.colorTableCombo;
    default:
      return port.dialog ? GetDlgItem(port.dialog, controlId) : nullptr;
  }
}

}  // namespace

//--- controls ---------------------------------------------------------------------

intptr_t Win32Port::sendToControl(int controlId, unsigned message, uintptr_t wParam,
                                  intptr_t lParam) {
  HWND control = controlWindow(*this, controlId);
  if (!control) return kListError;
  return SendMessageA(control, message, wParam, lParam);
}

namespace {

// The list's own procedure, as SendMessageA would reach it on the list's
// thread, without the sending: 100,000 calls for a collection of 50,000
// patterns spend a fifth of their time in it under Wine.
struct DirectList {
  HWND list;
  WNDPROC procedure;
};

intptr_t callDirect(void* context, unsigned message, uintptr_t wParam, intptr_t lParam) {
  const auto& d = *static_cast<const DirectList*>(context);
  return CallWindowProcA(d.procedure, d.list, message, wParam, lParam);
}

intptr_t callBySending(void* context, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return SendMessageA(static_cast<HWND>(context), message, wParam, lParam);
}

}  // namespace

void Win32Port::addPatternItems(const PatternRecord* records, int32_t count) {
  if (!patternList || count <= 0) return;
  // Another thread's list is reached only by sending: its procedure runs on
  // its own thread.
  DirectList direct = {patternList, nullptr};
  if (GetWindowThreadProcessId(patternList, nullptr) == GetCurrentThreadId())
    direct.procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(patternList, GWLP_WNDPROC));
  if (direct.procedure)
    addPatternItemsThrough(callDirect, &direct, records, count);
  else
    addPatternItemsThrough(callBySending, patternList, records, count);
}

Rect32 Win32Port::controlRect(int controlId) {
  RECT r = {0, 0, 0, 0};
  HWND control = controlWindow(*this, controlId);
  if (control) {
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  }
  return {r.left, r.top, r.right, r.bottom};
}

void Win32Port::invalidateRect(const Rect32& rect, bool erase) {
  const RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  InvalidateRect(dialog, &r, erase ? TRUE : FALSE);
}

void Win32Port::checkRadioButton(int first, int last, int id) {
  CheckRadioButton(dialog, first, last, id);
}

void Win32Port::focusDialog() { SetFocus(dialog); }

void Win32Port::postMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  PostMessageA(dialog, message, wParam, lParam);
}

//--- keys -------------------------------------------------------------------------

bool Win32Port::isAltDown() { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }
bool Win32Port::isCtrlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
bool Win32Port::isShiftDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

//--- dialogs ----------------------------------------------------------------------

int Win32Port::messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) {
  return MessageBoxA(owner == BoxOwner::Dialog ? dialog : nullptr, text, caption, style);
}

bool Win32Port::askCollectionName(EditorState& state, uint8_t* name) {
  return ::askCollectionName(dialog, state, name);
}

bool Win32Port::askPatternName(EditorState& state, uint8_t* name) {
  return ::askPatternName(dialog, state, name);
}

bool Win32Port::chooseColorTableFile(char* path, int capacity) {
  if (capacity > 0) path[0] = 0;
  // All supported files first, then one entry per format.
  char filter[1024];
  if (!colourTableFilter(filter, sizeof filter)) return false;

  char file[1024] = "";
  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  // The early form of the record, which every version of the dialog takes.
  static_assert(
      sizeof(void*) != 4 || offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76,
      "the 76-byte form");
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ofn.hwndOwner = dialog;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 0;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  if (!GetOpenFileNameA(&ofn)) return false;
  const size_t n = std::strlen(file);
  if (capacity <= 0 || n >= static_cast<size_t>(capacity))
    return false;  // a cut path is another file
  std::memcpy(path, file, n + 1);
  return true;
}
