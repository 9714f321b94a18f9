#ifndef PATCHWERK_TOOLS_PATTERNS_TEXT_ENCODING_H
#define PATCHWERK_TOOLS_PATTERNS_TEXT_ENCODING_H
// The plug-in's texts and names are Windows-1252; a Linux terminal and file
// names are UTF-8.
#include <string>

std::string utf8FromCp1252(const std::string& text);
// Characters that Windows-1252 has no byte for become '?'; bytes that are
// no UTF-8 are taken as Windows-1252 already.
std::string cp1252FromUtf8(const std::string& text);
// UTF-8 text for a terminal: control characters (C0, DEL, C1), which could
// move the cursor or start an escape sequence, as \xHH or \u00HH.
std::string printable(const std::string& utf8);

#endif
