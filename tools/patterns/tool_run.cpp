#include "tools/patterns/tool_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/string_table.h"
#include "tools/patterns/text_encoding.h"

ToolRun::ToolRun(const std::string& dir) : pluginDir(dir), state(std::make_unique<EditorState>()) {
  initEditorState(*state);
  std::snprintf(state->collectionsFolder, sizeof state->collectionsFolder, "%s/%s", dir.c_str(),
                loadText(STR_COLLECTIONS_FOLDER));
}

ToolRun::~ToolRun() { releaseEditorState(*state); }

std::string ToolRun::collectionsFolder() const {
  return pluginDir + "/" + loadText(STR_COLLECTIONS_FOLDER);
}

std::string defaultPluginDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/patchwerk";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/patchwerk";
}

namespace {
void addName(const char* fileName, void* context) {
  std::string name = fileName;
  const std::string extension = loadText(STR_COLLECTION_EXTENSION);
  name.resize(name.size() - extension.size());
  static_cast<std::vector<std::string>*>(context)->push_back(utf8FromCp1252(name));
}
}  // namespace

std::vector<std::string> collectionNames(const ToolRun& run) {
  std::vector<std::string> names;
  char extension[16];
  std::snprintf(extension, sizeof extension, "%s", loadText(STR_COLLECTION_EXTENSION));
  listFolder(run.state->collectionsFolder, extension, addName, &names);
  std::sort(names.begin(), names.end());
  return names;
}

bool openCollection(ToolRun& run, const std::string& name, std::string& error) {
  EditorState& state = *run.state;
  const std::string extension = loadText(STR_COLLECTION_EXTENSION);
  const std::string fileName = cp1252FromUtf8(name) + extension;
  const std::string shown = run.collectionsFolder() + "/" + name + extension;
  char path[kCollectionPathCapacity];
  if (name.empty() || fileName.size() >= sizeof(CollectionEntry::fileName) ||
      name.find('/') != std::string::npos ||
      !collectionPath(state, fileName.c_str(), "", path, sizeof path) || isFolder(path) ||
      !pathExists(path)) {
    error = "there is no collection \"" + name + "\" (no file " + shown + ")";
    return false;
  }
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry) {
    error = "out of memory";
    return false;
  }
  std::memcpy(entry->fileName, fileName.c_str(), fileName.size() + 1);
  appendCollection(state, entry);
  state.currentCollection = entry;
  if (readCollection(run.port, state) != RESULT_OK || entry->readFailed) {
    error = "cannot read " + shown;
    return false;
  }
  return true;
}

bool saveCollection(ToolRun& run, std::string& error) {
  EditorState& state = *run.state;
  if (!state.currentCollection) return false;
  state.currentCollection->dirty = 1;
  if (writeCollection(run.port, state, false) != RESULT_OK) {
    error = std::string("cannot write ") + run.collectionsFolder() + "/" +
            utf8FromCp1252(state.currentCollection->fileName);
    return false;
  }
  return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

std::string patternName(const uint8_t* pstring) {
  return utf8FromCp1252(std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
}
