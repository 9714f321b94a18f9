// The plug-in folder: where the library file itself lies. The library is
// looked for under its own file name and under the short one it may carry.
// The folder comes in UTF-8, the path encoding of the file operations, so
// that a folder outside the ANSI code page works.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "shell/preferences.h"

void pluginFolder(char* dest, int capacity) {
  if (!dest || capacity <= 0) return;
  HMODULE module = GetModuleHandleW(L"Patchwerk.qpf");
  if (!module) module = GetModuleHandleW(L"Patchwrk.qpf");
  if (!module) {
    MessageBoxA(nullptr, "Can't find Patchwerk.qpf or Patchwrk.qpf", "LOAD",
                MB_OK | MB_ICONWARNING);
    if (capacity >= 2)
      std::memcpy(dest, ".", 2);
    else
      dest[0] = 0;
    return;
  }
  // The longest path the system knows, in wide characters.
  std::vector<wchar_t> wide(32768);
  const DWORD n = GetModuleFileNameW(module, wide.data(), static_cast<DWORD>(wide.size()));
  wide[n < wide.size() ? n : wide.size() - 1] = 0;
  const wchar_t* path = wide.data();
  if (std::wcsncmp(path, L"\\\\?\\", 4) == 0 && std::wcsncmp(path, L"\\\\?\\UNC\\", 8) != 0)
    path += 4;  // the file operations add the long form themselves
  const int written = WideCharToMultiByte(CP_UTF8, 0, path, -1, dest, capacity, nullptr, nullptr);
  // A path that does not fit would name another folder: the current one it is.
  if (written <= 0) {
    if (capacity >= 2)
      std::memcpy(dest, ".", 2);
    else
      dest[0] = 0;
    return;
  }
  cutLastPathComponent(dest);
}
