#include "collections/collection_list.h"

#include <cstdio>
#include <cstring>

#include "support/file_io.h"
#include "support/memory.h"
#include "support/paths.h"
#include "support/pstring.h"
#include "support/results.h"
#include "support/string_table.h"
#include "ui/editor_state.h"
#include "ui/port.h"

//--- the list ---------------------------------------------------------------------

void appendCollection(EditorState& state, CollectionEntry* entry) {
  entry->next = nullptr;
  CollectionEntry** link = &state.collections;
  while (*link) link = &(*link)->next;
  *link = entry;
}

void removeCollection(EditorState& state, CollectionEntry* entry) {
  for (CollectionEntry** link = &state.collections; *link; link = &(*link)->next) {
    if (*link == entry) {
      *link = entry->next;
      break;
    }
  }
  // Nothing may go on pointing at a freed entry.
  if (state.currentCollection == entry) state.currentCollection = nullptr;
  if (state.renamingCollection == entry) state.renamingCollection = nullptr;
  freeBlock(entry);
}

void freeCollections(EditorState& state) {
  freeBlock(state.patterns);
  state.patterns = nullptr;
  state.patternCount = 0;
  freeCollectionEntries(state.collections);
  state.collections = nullptr;
  state.currentCollection = nullptr;
  state.renamingCollection = nullptr;
}

//--- names and paths --------------------------------------------------------------

bool collectionPath(const EditorState& state, const char* name, const char* extension, char* path,
                    int capacity) {
  char fileName[kCollectionPathCapacity];
  const int n = std::snprintf(fileName, sizeof fileName, "%s%s", name, extension);
  return n > 0 && n < static_cast<int>(sizeof fileName) &&
         storePath(state.collectionsFolder, fileName, path, capacity);
}

void displayName(const CollectionEntry& entry, uint8_t* name) {
  char text[256];
  std::memcpy(text, entry.fileName, sizeof text);
  text[255] = 0;
  baseName(text);
  setPString(name, text);
}

namespace {
// The display form of a PString name: as given, or with its extension cut.
void nameText(const uint8_t* name, bool cutExtension, char* text) {
  std::memcpy(text, name + 1, name[0]);
  text[name[0]] = 0;
  if (cutExtension) baseName(text);
}

bool sameFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (foldLetterCase(static_cast<uint8_t>(*a)) != foldLetterCase(static_cast<uint8_t>(*b)))
      return false;
    if (!*a) return true;
  }
}

// The first entry whose display name equals text by `equal`, and its position.
template <typename Equal>
CollectionEntry* findByDisplayName(EditorState& state, const char* text, int16_t& position,
                                   Equal equal) {
  int16_t index = 0;
  for (CollectionEntry* entry = state.collections; entry; entry = entry->next, ++index) {
    uint8_t shown[256];
    displayName(*entry, shown);
    toTerminated(shown);
    if (equal(entry, reinterpret_cast<const char*>(shown), text)) {
      position = index;
      return entry;
    }
  }
  position = -1;
  return nullptr;
}
}  // namespace

uint8_t foldLetterCase(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  // Windows-1252: À..Þ except × pair with à..þ; Š Œ Ž Ÿ with š œ ž ÿ.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

CollectionEntry* findCollection(EditorState& state, const uint8_t* name, int16_t& position) {
  position = -1;
  if (!name) return nullptr;
  auto exact = [](const CollectionEntry*, const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
  };
  // A display name may hold a point itself ("a.b" of "a.b.col"), so the name
  // as given is looked for before the name without its extension.
  char text[257];
  nameText(name, false, text);
  if (CollectionEntry* found = findByDisplayName(state, text, position, exact)) return found;
  nameText(name, true, text);
  return findByDisplayName(state, text, position, exact);
}

bool collectionNameTaken(EditorState& state, const uint8_t* name) {
  if (!name) return false;
  const CollectionEntry* renamed = state.renamingCollection;
  auto folded = [renamed](const CollectionEntry* entry, const char* a, const char* b) {
    if (entry == renamed) return std::strcmp(a, b) == 0;
    return sameFolded(a, b);
  };
  char text[257];
  int16_t position;
  nameText(name, false, text);
  if (findByDisplayName(state, text, position, folded)) return true;
  nameText(name, true, text);
  return findByDisplayName(state, text, position, folded) != nullptr;
}

//--- the folder -------------------------------------------------------------------

namespace {
struct Scan {
  EditorState* state;
  bool outOfMemory;
};

void foundCollectionFile(const char* name, void* context) {
  Scan& scan = *static_cast<Scan*>(context);
  if (scan.outOfMemory) return;
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry) {
    scan.outOfMemory = true;  // the scan stops; what was found so far is kept
    return;
  }
  std::memcpy(entry->fileName, name, std::strlen(name) + 1);
  entry->dirty = 0;
  appendCollection(*scan.state, entry);
}
}  // namespace

void scanCollections(Port& dialog, EditorState& state) {
  // What a save that ended with its process left behind.
  tidyCollectionsFolder(state.collectionsFolder);
  Scan scan = {&state, false};
  scanStoredCollections(state.collectionsFolder, foundCollectionFile, &scan);
  if (!state.collections) createDefaultCollection(dialog, state);
}

ResultCode createDefaultCollection(Port& dialog, EditorState& state) {
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry) return RESULT_OUT_OF_MEMORY;
  entry->dirty = 0;
  std::snprintf(entry->fileName, sizeof entry->fileName, "%s%s", loadText(STR_COLLECTION),
                loadText2(STR_COLLECTION_EXTENSION));
  char path[kCollectionPathCapacity];
  bool made = collectionPath(state, entry->fileName, "", path, sizeof path);
  // Never empty a file that is there already: it is used as it is when it
  // can be read.
  if (made && !createFileExclusive(path)) {
    FileHandle* file = isFolder(path) ? nullptr : openFile(path, "rb");
    made = file != nullptr;
    closeFile(file);
  }
  if (made) {
    entry->stamp = stampOfPath(path);
    entry->stamped = 1;
  } else {
    dialog.messageBox(BoxOwner::None, loadText(STR_CANNOT_CREATE_DEFAULT),
                      loadText2(STR_ERROR_CAPTION), BOX_OK | BOX_ICON_ERROR);
  }
  appendCollection(state, entry);
  return RESULT_OK;
}
