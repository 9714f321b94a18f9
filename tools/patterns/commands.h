#ifndef PATCHWERK_TOOLS_PATTERNS_COMMANDS_H
#define PATCHWERK_TOOLS_PATTERNS_COMMANDS_H
// The tool's commands: show, export and import one file each, new, rename
// and delete in cmd_collections.cpp. Each returns an ExitCode
// (tool_run.h) and writes its messages, which name the user's own paths.
#include <string>
#include <vector>

int showCommand(const std::string& pluginDir, const std::string* collection);
int exportCommand(const std::string& pluginDir, const std::string& collection,
                  const std::string& folder, int scale);
// create: make the collection first when there is none of that name.
int importCommand(const std::string& pluginDir, const std::string& collection,
                  const std::vector<std::string>& files, const std::string* palette, int scale = 1,
                  bool create = false);
int newCommand(const std::string& pluginDir, const std::string& name);
int renameCommand(const std::string& pluginDir, const std::string& from, const std::string& to);
int deleteCommand(const std::string& pluginDir, const std::string& name);

struct ToolRun;
// Checks a new collection's name as the dialog does, and the number of
// collections, and makes the collections folder; the file name becomes
// run's. An ExitCode; a refusal in the dialog's words.
int prepareNewCollection(ToolRun& run, const std::string& name, std::string& error);

#endif
