#include "host/dialog_warm_up.h"

#include <vector>

namespace {

// An in-memory dialog template (DLGTEMPLATE and its DLGITEMTEMPLATEs): words,
// each item on a 4-byte boundary.
struct TemplateWords {
  std::vector<WORD> words;
  void add(DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  }
  void text(const wchar_t* s) {
    while (*s) words.push_back(static_cast<WORD>(*s++));
    words.push_back(0);
  }
  void item(WORD classAtom, DWORD style, const wchar_t* title, short x, short y, short cx, short cy,
            WORD id) {
    if (words.size() % 2) words.push_back(0);
    add(style | WS_CHILD | WS_VISIBLE);
    add(0);  // extended style
    for (short v : {x, y, cx, cy}) words.push_back(static_cast<WORD>(v));
    words.push_back(id);
    words.push_back(0xFFFF);
    words.push_back(classAtom);
    text(title);
    words.push_back(0);  // no creation data
  }
};

constexpr WORD kButton = 0x80, kStatic = 0x82, kListBox = 0x83, kComboBox = 0x85;

INT_PTR CALLBACK quietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

bool warmUpDialog(HWND owner) {
  struct Item {
    WORD classAtom;
    DWORD style;
    const wchar_t* title;
  };
  // The editor's kinds of controls, in its font; ids of no control of the
  // plug-in's (the host's driver tells its dialogs by their controls).
  const Item items[] = {
      {kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, L"&F\u00fcllen"},
      {kButton, BS_PUSHBUTTON, L"Abbrechen"},
      {kButton, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, L"2x2"},
      {kButton, BS_OWNERDRAW, L""},
      {kButton, BS_OWNERDRAW | BS_FLAT, L""},
      {kListBox,
       LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
           WS_VSCROLL | WS_BORDER | WS_TABSTOP,
       L""},
      {kComboBox, CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, L""},
      {kStatic, SS_LEFT, L"RGB"},
      {kStatic, SS_BITMAP, L""},
      {kStatic, SS_BLACKRECT, L""},
      {kStatic, SS_GRAYFRAME | SS_SUNKEN, L""},
  };
  TemplateWords t;
  t.add(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION);  // not visible
  t.add(0);
  t.words.push_back(static_cast<WORD>(sizeof items / sizeof items[0]));
  for (short v : {0, 0, 327, 159}) t.words.push_back(static_cast<WORD>(v));
  t.words.push_back(0);  // no menu
  t.words.push_back(0);  // the dialog class
  t.text(L"");
  t.words.push_back(8);
  t.text(L"MS Sans Serif");
  short y = 0;
  WORD id = 0x7F00;
  for (const Item& item : items) {
    t.item(item.classAtom, item.style, item.title, 4, y, 60, 12, id++);
    y = static_cast<short>(y + 13);
  }
  if (t.words.size() % 2) t.words.push_back(0);
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEW>(t.words.data()), owner,
                                           quietProc, 0);
  if (!dialog) return false;
  DestroyWindow(dialog);
  return true;
}
