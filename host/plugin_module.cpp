#include "host/plugin_module.h"

#include "host/win_text.h"

namespace {

const wchar_t kFilterResource[] = L"PATCHWERK_FILTER";

bool resourceText(HMODULE module, std::string& text) {
  HRSRC found = FindResourceW(module, kFilterResource, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  DWORD size = SizeofResource(module, found);
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!bytes) return false;
  text.assign(bytes, size);
  // A resource compiler may pad the data with NULs.
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return true;
}

std::string loadError(const std::string& path) {
  return "cannot load the plug-in " + path + " (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::string defaultPluginPath() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  std::wstring self(buffer, n < MAX_PATH ? n : 0);
  size_t slash = self.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : self.substr(0, slash + 1);
  return narrow(folder + L"Patchwerk.qpf");
}

bool readFilterInfo(const std::string& path, std::string& text, std::string& error) {
  HMODULE module = LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    error = loadError(path);
    return false;
  }
  bool found = resourceText(module, text);
  FreeLibrary(module);
  if (!found) error = "the plug-in " + path + " has no descriptive resource PATCHWERK_FILTER";
  return found;
}

std::string filterInfoValue(const std::string& text, const std::string& key) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
        line[key.size()] == '=')
      return line.substr(key.size() + 1);
    start = end + 1;
  }
  return std::string();
}

bool loadPlugin(const std::string& path, PluginModule& plugin, std::string& error) {
  plugin.module = LoadLibraryW(widen(path).c_str());
  if (!plugin.module) {
    error = loadError(path);
    return false;
  }
  std::string text, name;
  if (resourceText(plugin.module, text)) name = filterInfoValue(text, "entrypoint");
  if (name.empty()) name = "ENTRYPOINT";
  plugin.entry = reinterpret_cast<EntryPointProc>(GetProcAddress(plugin.module, name.c_str()));
  if (!plugin.entry) {
    error = "the plug-in " + path + " exports no entry point " + name;
    FreeLibrary(plugin.module);
    plugin.module = nullptr;
    return false;
  }
  return true;
}
