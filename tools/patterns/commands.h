#ifndef PATCHWERK_TOOLS_PATTERNS_COMMANDS_H
#define PATCHWERK_TOOLS_PATTERNS_COMMANDS_H
// The tool's three commands, one file each. Each returns an ExitCode
// (tool_run.h) and writes its messages, which name the user's own paths.
#include <string>
#include <vector>

int showCommand(const std::string& pluginDir, const std::string* collection);
int exportCommand(const std::string& pluginDir, const std::string& collection,
                  const std::string& folder, int scale);
int importCommand(const std::string& pluginDir, const std::string& collection,
                  const std::vector<std::string>& files, const std::string* palette, int scale = 1);

#endif
