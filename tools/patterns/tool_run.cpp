#include "tools/patterns/tool_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/collection_codec.h"
#include "model/collection_store.h"
#include "patterns/pattern_names.h"
#include "support/memory.h"
#include "support/string_table.h"
#include "tools/patterns/text_encoding.h"

ToolRun::ToolRun(const std::string& dir) : pluginDir(dir), state(std::make_unique<EditorState>()) {
  initEditorState(*state);
  std::snprintf(state->collectionsFolder, sizeof state->collectionsFolder, "%s/%s", dir.c_str(),
                utf8FromCp1252(loadText(STR_COLLECTIONS_FOLDER)).c_str());
}

ToolRun::~ToolRun() { releaseEditorState(*state); }

std::string ToolRun::collectionsFolder() const {
  return pluginDir + "/" + utf8FromCp1252(loadText(STR_COLLECTIONS_FOLDER));
}

std::string defaultPluginDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/patchwerk";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/patchwerk";
}

std::string ToolRun::shownPath() const {
  return collectionsFolder() + "/" + utf8FromCp1252(fileName);
}

namespace {
void addName(const char* fileName, void* context) {
  char name[256];
  collectionDisplayName(fileName, name, sizeof name);
  static_cast<std::vector<std::string>*>(context)->push_back(utf8FromCp1252(name));
}

// "there is no collection ..." with a few of those there are.
std::string noCollection(const ToolRun& run, const std::string& name, const std::string& shown) {
  const std::vector<std::string> names = collectionNames(run);
  constexpr size_t kShown = 5;
  std::string some;
  for (size_t i = 0; i < names.size() && i < kShown; ++i)
    some += (i ? ", \"" : "\"") + names[i] + "\"";
  if (names.size() > kShown) some += " and " + std::to_string(names.size() - kShown) + " more";
  return "there is no collection \"" + name + "\" (no file " + shown + "; there are " +
         (names.empty() ? std::string("none") : some) + ")";
}
}  // namespace

std::vector<std::string> collectionNames(const ToolRun& run) {
  std::vector<std::string> names;
  scanStoredCollections(run.state->collectionsFolder, addName, &names);
  std::sort(names.begin(), names.end());
  return names;
}

bool openCollection(ToolRun& run, const std::string& name, std::string& error) {
  EditorState& state = *run.state;
  char fileName[sizeof(CollectionEntry::fileName)];
  const std::string shown =
      run.collectionsFolder() + "/" + name + utf8FromCp1252(loadText(STR_COLLECTION_EXTENSION));
  if (!collectionFileName(cp1252FromUtf8(name).c_str(), fileName, sizeof fileName)) {
    error = noCollection(run, name, shown);
    return false;
  }
  run.fileName = fileName;
  StoredCollection read{};
  switch (readStoredCollection(state.collectionsFolder, fileName, state.nextId, read)) {
    case STORE_OK:
      break;
    case STORE_NOT_FOUND:
    case STORE_BAD_NAME:
      error = noCollection(run, name, shown);
      return false;
    case STORE_OUT_OF_MEMORY:
      error = "out of memory reading " + shown;
      return false;
    default:
      error = "cannot read " + shown;
      return false;
  }
  if (read.version > kNewestCollectionVersion)
    std::fprintf(stderr, "patchwerk: %s was written by a newer version (%d)\n", shown.c_str(),
                 read.version);
  freeBlock(state.patterns);
  state.patterns = read.records;
  state.patternCount = read.count;
  sortPatterns(state);
  return true;
}

bool addToCollection(ToolRun& run, PatternRecord* records, int32_t count, std::string& error,
                     bool create) {
  switch (appendToCollection(run.state->collectionsFolder, run.fileName.c_str(), records, count,
                             create)) {
    case STORE_OK:
      return true;
    case STORE_BUSY:
      error = "cannot write " + run.shownPath() + ": another program kept the folder locked";
      return false;
    case STORE_NOT_FOUND:
      error = run.shownPath() + " is gone";
      return false;
    case STORE_UNREADABLE:
      error = "cannot write " + run.shownPath() +
              ": it cannot be read in whole, or a newer version wrote it";
      return false;
    default:
      error = "cannot write " + run.shownPath();
      return false;
  }
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
  // Never blocks on a FIFO or reads a device without end.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > maxBytes) {
    close(fd);
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  ssize_t n;
  bool ok = true;
  while ((n = read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 || bytes.size() + static_cast<size_t>(n) > maxBytes) {
      ok = false;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  return ok;
}

std::string patternName(const uint8_t* pstring) {
  return utf8FromCp1252(std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
}
