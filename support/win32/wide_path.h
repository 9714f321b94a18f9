#ifndef PATCHWERK_SUPPORT_WIN32_WIDE_PATH_H
#define PATCHWERK_SUPPORT_WIN32_WIDE_PATH_H
// A path of the file operations (UTF-8, or ANSI where it is no valid UTF-8)
// as the wide-character API takes it: full, in the long form "\\?\C:\...".
#include <string>

std::wstring widePath(const char* path);

#endif
