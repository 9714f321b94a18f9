// The load hook: keeps the module handle, by which every resource is loaded,
// and lets the string table come from the library's own resources.
#include <windows.h>

#include "plugin/module_instance.h"
#include "support/string_table.h"

HINSTANCE moduleInstance = nullptr;

namespace {
int loadStringResource(int id, char* buffer, int capacity) {
  return LoadStringA(moduleInstance, static_cast<UINT>(id), buffer, capacity);
}
}  // namespace

void installStringResources(HINSTANCE module) {
  moduleInstance = module;
  setStringLoader(loadStringResource);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    installStringResources(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
