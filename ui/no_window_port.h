#ifndef PATCHWERK_UI_NO_WINDOW_PORT_H
#define PATCHWERK_UI_NO_WINDOW_PORT_H
// The port of a run without a window (a command line reading or writing
// collections): there are no controls, so list and drop-down messages answer
// 0; the name dialogs and the open-file dialog are cancelled; there is no
// clipboard. What a message box does is left to the runner.
#include "ui/port.h"

struct NoWindowPort : Port {
  intptr_t sendToControl(int, unsigned, uintptr_t, intptr_t) override { return 0; }
  bool askCollectionName(EditorState&, uint8_t*) override { return false; }
  bool askPatternName(EditorState&, uint8_t*) override { return false; }
  bool chooseColorTableFile(char* path, int capacity) override {
    if (capacity > 0) *path = '\0';
    return false;
  }
  Rect32 controlRect(int) override { return Rect32{}; }
  void invalidateRect(const Rect32&, bool) override {}
  void postMessage(unsigned, uintptr_t, intptr_t) override {}
  bool isAltDown() override { return false; }
  bool isCtrlDown() override { return false; }
  bool isShiftDown() override { return false; }
  void checkRadioButton(int, int, int) override {}
  void focusDialog() override {}
  bool putClipboardImage(const uint8_t*, int32_t, int32_t, const char*) override { return false; }
  uint32_t clipboardSequence() override { return 0; }
  bool clipboardImage(int32_t&, int32_t&, uint8_t*, int32_t, char*, int) override { return false; }
};

#endif
