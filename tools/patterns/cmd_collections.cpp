// new, rename, delete: collections from the command line, with the dialog's
// name checks (ui/name_checks.h) and its texts, so that a name the dialog
// refuses is refused here too, in the same words. The collection list is
// the folder's .col files; nothing else is made on the way (no default
// collection, as a dialog start would).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "collections/collection_commands.h"
#include "collections/collection_list.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/string_table.h"
#include "tools/patterns/commands.h"
#include "tools/patterns/text_encoding.h"
#include "tools/patterns/tool_run.h"
#include "ui/name_checks.h"

namespace {
int refuse(const std::string& message, int status) {
  std::fprintf(stderr, "patchwerk: %s\n", message.c_str());
  return status;
}

// A text of the string table, in UTF-8.
std::string text(int id) { return utf8FromCp1252(loadText(id)); }

void addEntry(const char* fileName, void* context) {
  auto& state = *static_cast<EditorState*>(context);
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry || std::strlen(fileName) >= sizeof entry->fileName) {
    freeBlock(entry);
    return;
  }
  std::memcpy(entry->fileName, fileName, std::strlen(fileName) + 1);
  appendCollection(state, entry);
}

int listedCollections(ToolRun& run) {
  char extension[16];
  std::snprintf(extension, sizeof extension, "%s", loadText(STR_COLLECTION_EXTENSION));
  listFolder(run.state->collectionsFolder, extension, addEntry, run.state.get());
  int count = 0;
  for (const CollectionEntry* e = run.state->collections; e; e = e->next) ++count;
  return count;
}

// The dialog's check of a typed name; "" when it passes. name in UTF-8,
// pname its Windows-1252 PString.
std::string nameProblem(ToolRun& run, const std::string& name, uint8_t* pname) {
  const std::string cp1252 = cp1252FromUtf8(name);
  if (utf8FromCp1252(cp1252) != name)
    return "\"" + name +
           "\": the plug-in's names are Windows-1252, which lacks some of its characters";
  if (cp1252.size() > 255) return "\"" + name + "\" is longer than 255 characters";
  setPString(pname, cp1252.c_str());
  const int problem = collectionNameProblem(*run.state, pname, collectionNameTaken);
  if (problem) return "\"" + name + "\": " + text(problem);
  // The dialog cuts what is too long for a file name; here it is said.
  if (cp1252.size() + std::strlen(loadText(STR_COLLECTION_EXTENSION)) >=
      sizeof(CollectionEntry::fileName))
    return "\"" + name + "\" is too long for a collection's file name";
  return "";
}

std::string pathOf(const ToolRun& run, const std::string& utf8Name) {
  // Apart: loadText's buffer is also the folder's.
  const std::string extension = loadText(STR_COLLECTION_EXTENSION);
  return run.collectionsFolder() + "/" + utf8Name + extension;
}
}  // namespace

int createCollection(ToolRun& run, const std::string& name, std::string& error) {
  const int count = listedCollections(run);
  if (count >= MAX_COLLECTIONS) {
    char message[256];
    std::snprintf(message, sizeof message, loadText(STR_TOO_MANY_COLLECTIONS), MAX_COLLECTIONS);
    error = utf8FromCp1252(message);
    return EXIT_FILE;
  }
  uint8_t pname[257];
  error = nameProblem(run, name, pname);
  if (!error.empty()) return EXIT_USAGE;
  if (!isFolder(run.state->collectionsFolder) && mkdir(run.state->collectionsFolder, 0777) != 0) {
    error = "cannot make the folder " + run.collectionsFolder() + ": " + std::strerror(errno);
    return EXIT_FILE;
  }
  char path[kCollectionPathCapacity];
  const std::string fileName = cp1252FromUtf8(name) + loadText(STR_COLLECTION_EXTENSION);
  if (!collectionPath(*run.state, fileName.c_str(), "", path, sizeof path) ||
      !createFileExclusive(path)) {
    error = "cannot create " + pathOf(run, name);
    return EXIT_FILE;
  }
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry) {
    removeFile(path);
    error = "out of memory";
    return EXIT_FILE;
  }
  std::memcpy(entry->fileName, fileName.c_str(), fileName.size() + 1);
  appendCollection(*run.state, entry);
  run.state->currentCollection = entry;
  // A collection file of no patterns, as the plug-in writes one.
  if (!saveCollection(run, error)) {
    removeFile(path);
    return EXIT_FILE;
  }
  return EXIT_DONE;
}

int newCommand(const std::string& pluginDir, const std::string& name) {
  ToolRun run(pluginDir);
  std::string error;
  const int status = createCollection(run, name, error);
  if (status != EXIT_DONE) return refuse(error, status);
  std::printf("%s\n", pathOf(run, name).c_str());
  return EXIT_DONE;
}

int renameCommand(const std::string& pluginDir, const std::string& from, const std::string& to) {
  ToolRun run(pluginDir);
  std::string error;
  if (!openCollection(run, from, error)) return refuse(error, EXIT_FILE);
  // The opened entry stands first; the others are those of the folder.
  const std::string fileName = run.state->currentCollection->fileName;
  removeCollection(*run.state, run.state->currentCollection);
  run.state->currentCollection = nullptr;
  listedCollections(run);
  CollectionEntry* listed = run.state->collections;
  while (listed && fileName != listed->fileName) listed = listed->next;
  // As in the dialog, the collection's own name may change its case.
  run.state->renamingCollection = listed;
  uint8_t pname[257];
  error = nameProblem(run, to, pname);
  run.state->renamingCollection = nullptr;
  if (!error.empty()) return refuse(error, EXIT_USAGE);
  char oldPath[kCollectionPathCapacity], newPath[kCollectionPathCapacity];
  const std::string extension = loadText(STR_COLLECTION_EXTENSION);
  if (!collectionPath(*run.state, cp1252FromUtf8(from).c_str(), extension.c_str(), oldPath,
                      sizeof oldPath) ||
      !collectionPath(*run.state, cp1252FromUtf8(to).c_str(), extension.c_str(), newPath,
                      sizeof newPath) ||
      !renameFile(oldPath, newPath)) {
    const std::string oldText = cp1252FromUtf8(pathOf(run, from));
    const std::string newText = cp1252FromUtf8(pathOf(run, to));
    char message[kCollectionPathCapacity * 2 + 64];
    std::snprintf(message, sizeof message, loadText(STR_CANNOT_RENAME), oldText.c_str(),
                  newText.c_str());
    return refuse(utf8FromCp1252(message), EXIT_FILE);
  }
  std::printf("%s -> %s\n", pathOf(run, from).c_str(), pathOf(run, to).c_str());
  return EXIT_DONE;
}

int deleteCommand(const std::string& pluginDir, const std::string& name) {
  ToolRun run(pluginDir);
  std::string error;
  if (!openCollection(run, name, error)) return refuse(error, EXIT_FILE);
  char path[kCollectionPathCapacity];
  if (!collectionPath(*run.state, run.state->currentCollection->fileName, "", path, sizeof path) ||
      !removeFile(path))
    return refuse(text(STR_CANNOT_DELETE) + " (" + pathOf(run, name) + ")", EXIT_FILE);
  std::printf("%s\n", pathOf(run, name).c_str());
  return EXIT_DONE;
}
