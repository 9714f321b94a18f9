// The plug-in folder: where the library file itself lies. The library is
// looked for under its own file name and under the short one it may carry.
#include <windows.h>

#include <cstring>

#include "shell/preferences.h"

void pluginFolder(char* dest, int capacity) {
  if (!dest || capacity <= 0) return;
  HMODULE module = GetModuleHandleA("Patchwerk.qpf");
  if (!module) module = GetModuleHandleA("Patchwrk.qpf");
  if (!module) {
    MessageBoxA(nullptr, "Can't find Patchwerk.qpf or Patchwrk.qpf", "LOAD",
                MB_OK | MB_ICONWARNING);
    if (capacity >= 2)
      std::memcpy(dest, ".", 2);
    else
      dest[0] = 0;
    return;
  }
  const DWORD n = GetModuleFileNameA(module, dest, static_cast<DWORD>(capacity));
  // A path cut at the capacity may come without its terminator.
  dest[n < static_cast<DWORD>(capacity) ? n : static_cast<DWORD>(capacity) - 1] = 0;
  cutLastPathComponent(dest);
}
