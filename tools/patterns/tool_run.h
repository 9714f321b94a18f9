#ifndef PATCHWERK_TOOLS_PATTERNS_TOOL_RUN_H
#define PATCHWERK_TOOLS_PATTERNS_TOOL_RUN_H
// One run of the pattern tool: the plug-in folder, an editor state that holds
// the colour table in use (the web palette unless --palette names one) and
// the patterns of the collection opened. Collections are read and written
// through the store (model/collection_store.h): an import adds its patterns
// under the folder's lock to what the file holds at that moment.
#include <memory>
#include <string>
#include <vector>

#include "ui/editor_state.h"

enum ExitCode { EXIT_DONE = 0, EXIT_USAGE = 2, EXIT_FILE = 3 };

struct ToolRun {
  std::string pluginDir;  // as the user wrote it
  std::unique_ptr<EditorState> state;
  std::string fileName;  // of the collection opened, Windows-1252
  explicit ToolRun(const std::string& pluginDir);
  ~ToolRun();
  std::string collectionsFolder() const;  // as the user would write it
  std::string shownPath() const;          // of the collection opened
};

// ${XDG_DATA_HOME:-$HOME/.local/share}/patchwerk, the launcher's plug-in folder.
std::string defaultPluginDir();

// Reads collection `name` (UTF-8) into the state, sorted as the dialog shows
// it; false with a message when there is no such collection or its file
// cannot be read.
bool openCollection(ToolRun& run, const std::string& name, std::string& error);
// Adds records to the collection opened, under the lock, as pasted patterns
// are named; their names become the stored ones.
// With create, a collection that is not there is made of just these records.
bool addToCollection(ToolRun& run, PatternRecord* records, int32_t count, std::string& error,
                     bool create = false);
// The collections of the folder (names in UTF-8, without ".col"), sorted.
std::vector<std::string> collectionNames(const ToolRun& run);

// As much as the plug-in reads of a colour-table file: no tile or palette
// is near it.
constexpr size_t kMaxToolFileBytes = size_t{64} << 20;
// A whole regular file of at most maxBytes; false when it cannot be read
// (a FIFO, a device, a folder) or is larger.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes,
                   size_t maxBytes = kMaxToolFileBytes);
// "the pattern's name" in UTF-8.
std::string patternName(const uint8_t* pstring);

#endif
