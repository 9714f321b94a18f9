#include "tools/patterns/console_port.h"

#include <cstdio>
#include <string>

#include "tools/patterns/text_encoding.h"

int ConsolePort::messageBox(BoxOwner, const char* text, const char* caption, unsigned style) {
  std::fprintf(stderr, "patchwerk: %s %s\n", utf8FromCp1252(caption).c_str(),
               utf8FromCp1252(text).c_str());
  return (style & BOX_YESNO) ? ANSWER_NO : ANSWER_OK;
}
