#ifndef PATCHWERK_TOOLS_PATTERNS_CONSOLE_PORT_H
#define PATCHWERK_TOOLS_PATTERNS_CONSOLE_PORT_H
// The port of a command-line run: there are no controls, so list and
// drop-down messages do nothing, and a message box is a line on stderr. The
// core's collection reading and writing need no more than that.
#include "ui/port.h"

struct ConsolePort : Port {
  intptr_t sendToControl(int controlId, unsigned message, uintptr_t wParam,
                         intptr_t lParam) override;
  int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) override;
  bool askCollectionName(EditorState&, uint8_t*) override { return false; }
  bool askPatternName(EditorState&, uint8_t*) override { return false; }
  bool chooseColorTableFile(char* path, int capacity) override;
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
