#ifndef PATCHWERK_TOOLS_PATTERNS_TOOL_RUN_H
#define PATCHWERK_TOOLS_PATTERNS_TOOL_RUN_H
// One run of the pattern tool: the plug-in folder, an editor state as the
// dialog starts with it (the web palette in use) and the collection opened.
// The collection is read and written by the plug-in's own code
// (collections/collection_file.h), so a saved file is replaced atomically.
#include <memory>
#include <string>
#include <vector>

#include "tools/patterns/console_port.h"
#include "ui/editor_state.h"

enum ExitCode { EXIT_DONE = 0, EXIT_USAGE = 2, EXIT_FILE = 3 };

struct ToolRun {
  std::string pluginDir;  // as the user wrote it
  ConsolePort port;
  std::unique_ptr<EditorState> state;
  explicit ToolRun(const std::string& pluginDir);
  ~ToolRun();
  std::string collectionsFolder() const;  // as the user would write it
};

// ${XDG_DATA_HOME:-$HOME/.local/share}/patchwerk, the launcher's plug-in folder.
std::string defaultPluginDir();

// The collections of the folder (names in UTF-8, without ".col"), sorted.
std::vector<std::string> collectionNames(const ToolRun& run);
// Reads collection `name` (UTF-8) into the state; false with a message when
// there is no such collection or its file cannot be read.
bool openCollection(ToolRun& run, const std::string& name, std::string& error);
bool saveCollection(ToolRun& run, std::string& error);

// A whole file; false when it cannot be read.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
// "the pattern's name" in UTF-8.
std::string patternName(const uint8_t* pstring);

#endif
