#ifndef PATCHWERK_HOST_PLUGIN_MODULE_H
#define PATCHWERK_HOST_PLUGIN_MODULE_H
// Finding, loading and describing the plug-in library. The plug-in describes
// itself in an RCDATA resource named "PATCHWERK_FILTER": lines of key=value
// (menu, category, entrypoint, modes), Windows-1252.
#include <windows.h>

#include <string>

#include "abi/host_record.h"

struct PluginModule {
  HMODULE module = nullptr;
  EntryPointProc entry = nullptr;
};

// Patchwerk.qpf in the folder of the host's own executable.
std::string defaultPluginPath();

// The text of the descriptive resource, read without running the library.
bool readFilterInfo(const std::string& path, std::string& text, std::string& error);

// The value of `key` in the resource's text, or "".
std::string filterInfoValue(const std::string& text, const std::string& key);

// Loads the library and finds its entry point: the one its descriptive
// resource names, "ENTRYPOINT" when it has none.
bool loadPlugin(const std::string& path, PluginModule& plugin, std::string& error);

#endif
