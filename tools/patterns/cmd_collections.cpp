// new, rename, delete: collections from the command line, through the store
// (model/collection_store.h) under the folder's lock, with the dialog's name
// checks (ui/name_checks.h) and its texts, so that a name the dialog refuses
// is refused here too, in the same words. Nothing else is made on the way
// (no default collection, as a dialog start would).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "collections/collection_commands.h"
#include "collections/collection_list.h"
#include "model/collection_store.h"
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

// The folder's collections as the state's list, for the name check; their count.
int listCollections(ToolRun& run) {
  freeCollections(*run.state);
  scanStoredCollections(run.state->collectionsFolder, addEntry, run.state.get());
  int count = 0;
  for (const CollectionEntry* e = run.state->collections; e; e = e->next) ++count;
  return count;
}

CollectionEntry* listed(ToolRun& run, const std::string& fileName) {
  CollectionEntry* entry = run.state->collections;
  while (entry && fileName != entry->fileName) entry = entry->next;
  return entry;
}

// The dialog's check of a typed name, and its file name; "" when it passes.
std::string nameProblem(ToolRun& run, const std::string& name, std::string& fileName) {
  const std::string cp1252 = cp1252FromUtf8(name);
  if (utf8FromCp1252(cp1252) != name)
    return "\"" + name +
           "\": the plug-in's names are Windows-1252, which lacks some of its characters";
  uint8_t pname[257];
  setPString(pname, cp1252.substr(0, 255).c_str());
  if (const int problem = collectionNameProblem(*run.state, pname, collectionNameTaken))
    return "\"" + name + "\": " + text(problem);
  // The dialog cuts a name too long for a file; here it is told.
  char file[sizeof(CollectionEntry::fileName)];
  if (cp1252.size() > 255 || !collectionFileName(cp1252.c_str(), file, sizeof file))
    return "\"" + name + "\" is too long for a collection's file name";
  fileName = file;
  return "";
}

std::string storeError(StoreResult result, const std::string& shown) {
  switch (result) {
    case STORE_NOT_FOUND:
      return shown + " is gone";
    case STORE_EXISTS:
      return text(STR_COLLECTION_EXISTS) + " (" + shown + ")";
    case STORE_BUSY:
      return "cannot write " + shown + ": another program kept the folder locked";
    case STORE_OUT_OF_MEMORY:
      return "out of memory";
    default:
      return "cannot write " + shown;
  }
}
}  // namespace

int prepareNewCollection(ToolRun& run, const std::string& name, std::string& error) {
  if (listCollections(run) >= MAX_COLLECTIONS) {
    char message[256];
    std::snprintf(message, sizeof message, loadText(STR_TOO_MANY_COLLECTIONS), MAX_COLLECTIONS);
    error = utf8FromCp1252(message);
    return EXIT_FILE;
  }
  error = nameProblem(run, name, run.fileName);
  if (!error.empty()) return EXIT_USAGE;
  // The plug-in folder must be there; its collections folder is made.
  const char* folder = run.state->collectionsFolder;
  if (!isFolder(folder) && mkdir(folder, 0777) != 0) {
    error = "cannot make the folder " + run.collectionsFolder() + ": " + std::strerror(errno);
    return EXIT_FILE;
  }
  return EXIT_DONE;
}

int newCommand(const std::string& pluginDir, const std::string& name) {
  ToolRun run(pluginDir);
  std::string error;
  if (const int status = prepareNewCollection(run, name, error)) return refuse(error, status);
  const StoreResult made =
      createStoredCollection(run.state->collectionsFolder, run.fileName.c_str());
  if (made != STORE_OK) return refuse(storeError(made, run.shownPath()), EXIT_FILE);
  std::printf("%s\n", run.shownPath().c_str());
  return EXIT_DONE;
}

int renameCommand(const std::string& pluginDir, const std::string& from, const std::string& to) {
  ToolRun run(pluginDir);
  std::string error;
  if (!openCollection(run, from, error)) return refuse(error, EXIT_FILE);
  const std::string oldFile = run.fileName;
  const std::string oldShown = run.shownPath();
  listCollections(run);
  // As in the dialog, the collection's own name may change its case.
  run.state->renamingCollection = listed(run, oldFile);
  std::string newFile;
  error = nameProblem(run, to, newFile);
  run.state->renamingCollection = nullptr;
  if (!error.empty()) return refuse(error, EXIT_USAGE);
  run.fileName = newFile;
  const StoreResult renamed =
      renameStoredCollection(run.state->collectionsFolder, oldFile.c_str(), newFile.c_str());
  if (renamed != STORE_OK) {
    // Apart: loadText's one buffer also serves the shown path.
    const std::string oldText = cp1252FromUtf8(oldShown), newText = cp1252FromUtf8(run.shownPath());
    char message[1024];
    std::snprintf(message, sizeof message, loadText(STR_CANNOT_RENAME), oldText.c_str(),
                  newText.c_str());
    return refuse(utf8FromCp1252(message), EXIT_FILE);
  }
  std::printf("%s -> %s\n", oldShown.c_str(), run.shownPath().c_str());
  return EXIT_DONE;
}

int deleteCommand(const std::string& pluginDir, const std::string& name) {
  ToolRun run(pluginDir);
  std::string error;
  if (!openCollection(run, name, error)) return refuse(error, EXIT_FILE);
  if (deleteStoredCollection(run.state->collectionsFolder, run.fileName.c_str()) != STORE_OK)
    return refuse(text(STR_CANNOT_DELETE) + " (" + run.shownPath() + ")", EXIT_FILE);
  std::printf("%s\n", run.shownPath().c_str());
  return EXIT_DONE;
}
