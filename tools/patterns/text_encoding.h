#ifndef PATCHWERK_TOOLS_PATTERNS_TEXT_ENCODING_H
#define PATCHWERK_TOOLS_PATTERNS_TEXT_ENCODING_H
// The plug-in's texts and names are Windows-1252; a Linux terminal and file
// names are UTF-8.
#include <string>

std::string utf8FromCp1252(const std::string& text);
// Characters that Windows-1252 has no byte for become '?'; bytes that are
// no UTF-8 are taken as Windows-1252 already. Both by the one table of
// support/paths.h.
std::string cp1252FromUtf8(const std::string& text);

#endif
