#ifndef PATCHWERK_TOOLS_PATTERNS_CONSOLE_PORT_H
#define PATCHWERK_TOOLS_PATTERNS_CONSOLE_PORT_H
// The port of the pattern tool: no window, and a message box is a line on
// stderr. The core's collection reading and writing need no more than that.
#include "ui/no_window_port.h"

struct ConsolePort : NoWindowPort {
  int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) override;
};

#endif
