#include "host/unix_paths.h"

#include <windows.h>

bool runsUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string windowsPathOf(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.compare(0, 2, "//") == 0) return path;
  std::string out = "Z:" + path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

namespace {
void take(std::string& path, HostOptions& options) {
  const std::string windows = windowsPathOf(path);
  if (windows == path) return;
  options.displayPaths.push_back({windows, path});
  path = windows;
}
}  // namespace

void takeLinuxPaths(HostOptions& options) {
  if (!runsUnderWine()) return;
  take(options.pluginPath, options);
  take(options.tracePath, options);
  for (ImagePair& pair : options.pairs) {
    take(pair.input, options);
    take(pair.output, options);
  }
}
