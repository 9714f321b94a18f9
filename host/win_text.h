#ifndef PATCHWERK_HOST_WIN_TEXT_H
#define PATCHWERK_HOST_WIN_TEXT_H
// The host keeps its strings in UTF-8 and widens them for the W calls, so
// that any file name survives the command line.
#include <string>

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);
// The plug-in's texts are Windows-1252. False when a character has no
// Windows-1252 form.
bool toWindows1252(const std::string& utf8, std::string& text);
std::string fromWindows1252(const std::string& text);

// A file name in the long-path form ("\\?\C:\..." or "\\?\UNC\server\..."),
// made absolute first, so that no file call stops at 260 characters.
std::wstring longPath(const std::string& utf8);

#endif
