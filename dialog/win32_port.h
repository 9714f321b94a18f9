#ifndef PATCHWERK_DIALOG_WIN32_PORT_H
#define PATCHWERK_DIALOG_WIN32_PORT_H
// The real port: thin wrappers over SendMessageA, MessageBoxA, the name
// dialogs, GetOpenFileNameA, InvalidateRect, PostMessageA and
// GetAsyncKeyState, for one dialog window. The three list controls are found
// by id in the dialog unless given (tests use a hidden window of their own).
#include <windows.h>

#include "ui/port.h"

struct Win32Port : Port {
  explicit Win32Port(HWND dialog);
  Win32Port(HWND dialog, HWND patternList, HWND collectionCombo, HWND colorTableCombo);

  intptr_t sendToControl(int controlId, unsigned message, uintptr_t wParam,
                         intptr_t lParam) override;
  void addPatternItems(const PatternRecord* records, int32_t count) override;
  int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) override;
  bool askCollectionName(EditorState& state, uint8_t* name) override;
  bool askPatternName(EditorState& state, uint8_t* name) override;
  bool chooseColorTableFile(char* path, int capacity) override;
  Rect32 controlRect(int controlId) override;
  void invalidateRect(const Rect32& rect, bool erase) override;
  void postMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  bool isAltDown() override;
  bool isCtrlDown() override;
  bool isShiftDown() override;
  void checkRadioButton(int first, int last, int id) override;
  void focusDialog() override;
  // The system clipboard: dialog/win32_port_clipboard.cpp.
  bool putClipboardImage(const uint8_t* rgb, int32_t width, int32_t height,
                         const char* text) override;
  uint32_t clipboardSequence() override;
  bool clipboardImage(int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity, char* text,
                      int textCapacity) override;

  HWND dialog;
  HWND patternList;
  HWND collectionCombo;
  HWND colorTableCombo;
};

#endif
