#ifndef PATCHWERK_TESTS_WIN32_REAL_LIST_WINDOW_H
#define PATCHWERK_TESTS_WIN32_REAL_LIST_WINDOW_H
// Real list controls for the Win32-side tests: a list box and two drop-down
// lists with the main dialog's styles in a hidden window, and a
// Win32Port whose control calls go to them while message boxes, name
// dialogs, repaints and the key state go to a ModelPort script, so that the
// core's scenarios run unchanged on the real controls.
#include <windows.h>

#include "dialog/win32_port.h"
#include "tests/model/model_port.h"
#include "ui/control_ids.h"

struct RealListWindow {
  HWND owner = nullptr;
  HWND list = nullptr;
  HWND collectionCombo = nullptr;
  HWND colorTableCombo = nullptr;

  // A hidden top-level window with the controls as its children, as in the
  // dialog (combo boxes need a display; the Windows tests run in one).
  RealListWindow() {
    owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    list = make("LISTBOX",
                LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER,
                IDC_PATTERN_LIST, 10, 40, 150, 120);
    const DWORD comboStyle = CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    collectionCombo = make("COMBOBOX", comboStyle, IDC_COLLECTION_COMBO, 10, 10, 150, 100);
    colorTableCombo = make("COMBOBOX", comboStyle, IDC_COLORTABLE_COMBO, 200, 10, 150, 100);
  }
  HWND make(const char* windowClass, DWORD style, int id, int x, int y, int width, int height) {
    if (!owner) return nullptr;
    return CreateWindowExA(0, windowClass, "", WS_CHILD | style, x, y, width, height, owner,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  }
  ~RealListWindow() {
    if (owner) DestroyWindow(owner);
  }
  RealListWindow(const RealListWindow&) = delete;
  RealListWindow& operator=(const RealListWindow&) = delete;
};

struct ScriptedWin32Port : Win32Port {
  ModelPort script;

  explicit ScriptedWin32Port(const RealListWindow& w)
      : Win32Port(w.owner, w.list, w.collectionCombo, w.colorTableCombo) {}

  int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) override {
    return script.messageBox(owner, text, caption, style);
  }
  bool askCollectionName(EditorState& state, uint8_t* name) override {
    return script.askCollectionName(state, name);
  }
  bool askPatternName(EditorState& state, uint8_t* name) override {
    return script.askPatternName(state, name);
  }
  bool chooseColorTableFile(char* path, int capacity) override {
    return script.chooseColorTableFile(path, capacity);
  }
  Rect32 controlRect(int controlId) override { return script.controlRect(controlId); }
  void invalidateRect(const Rect32& rect, bool erase) override {
    script.invalidateRect(rect, erase);
  }
  void postMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override {
    script.postMessage(message, wParam, lParam);
  }
  bool isAltDown() override { return script.altDown; }
  bool isCtrlDown() override { return script.ctrlDown; }
  bool isShiftDown() override { return script.shiftDown; }
  void checkRadioButton(int first, int last, int id) override {
    script.checkRadioButton(first, last, id);
  }
  void focusDialog() override { script.focusDialog(); }
};

#endif
