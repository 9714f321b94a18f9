#include "collections/collection_commands.h"

#include <cstdio>
#include <cstring>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "patterns/editor.h"
#include "patterns/generate.h"
#include "patterns/pattern_list.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/paths.h"
#include "support/pstring.h"
#include "support/results.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/port.h"
#include "ui/window_utils.h"

// The drop-down holds the N collections in list order, then the separator,
// "Neue Sammlung...", "Sammlung neu benennen..." and "Sammlung löschen...":
// item k < N names list entry k at all times.

namespace {
constexpr int kCommandItems = 4;
// A name and ".col" must fit into fileName.
constexpr int kMaxCollectionName = static_cast<int>(sizeof(CollectionEntry::fileName)) - 1 - 4;

intptr_t combo(Port& dialog, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0) {
  return comboSend(dialog, IDC_COLLECTION_COMBO, message, wParam, lParam);
}

intptr_t comboText(Port& dialog, unsigned message, uintptr_t wParam, const char* text) {
  return combo(dialog, message, wParam, reinterpret_cast<intptr_t>(text));
}

void insertDisplayName(Port& dialog, int position, const CollectionEntry& entry) {
  uint8_t name[257];
  displayName(entry, name);
  toTerminated(name);
  comboText(dialog, CBM_INSERTSTRING, static_cast<uintptr_t>(position),
            reinterpret_cast<const char*>(name));
}

void warn(Port& dialog, const char* text) {
  dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_ERROR_CAPTION),
                    BOX_OK | BOX_ICON_WARNING);
}

// A name from the dialog, cut so that it and ".col" fit into fileName.
void fitName(uint8_t* name) {
  if (name[0] > kMaxCollectionName) name[0] = kMaxCollectionName;
}

// fileName = name (fitted by fitName) and ".col".
void setFileName(CollectionEntry& entry, const char* name) {
  const char* extension = loadText2(STR_COLLECTION_EXTENSION);
  size_t n = std::strlen(name);
  if (n > static_cast<size_t>(kMaxCollectionName)) n = kMaxCollectionName;
  size_t e = std::strlen(extension);
  if (n + e > sizeof entry.fileName - 1) e = sizeof entry.fileName - 1 - n;
  std::memcpy(entry.fileName, name, n);
  std::memcpy(entry.fileName + n, extension, e);
  entry.fileName[n + e] = 0;
}

// The last safeguard of the name check: the dialog refuses these already.
bool refuseTakenName(Port& dialog, EditorState& state, const uint8_t* name) {
  if (!collectionNameTaken(state, name)) return false;
  warn(dialog, loadText(STR_COLLECTION_EXISTS));
  return true;
}

void selectCurrentItem(Port& dialog, EditorState& state) {
  combo(dialog, CBM_SETCURSEL, static_cast<uintptr_t>(state.currentCollectionIndex));
}

// Puts the drop-down back on the collection in use once the message that
// chose another item has been handled.
void postCurrentItem(Port& dialog, EditorState& state) {
  dialog.postMessage(MSG_SELECT_COMBO_ITEM, IDC_COLLECTION_COMBO, state.currentCollectionIndex);
}

// The first pattern of a collection that has none: generated from the target colour.
void giveGeneratedPattern(Port& dialog, EditorState& state) {
  state.currentSize = 2;
  generatePattern(dialog, state);
  resizePattern(dialog, state, 2, true);
}
}  // namespace

namespace {
// A text of the string table with the current collection's file name for %s.
void withCollectionName(const EditorState& state, int id, char* text, size_t capacity) {
  const char* name = state.currentCollection ? state.currentCollection->fileName : "";
  std::snprintf(text, capacity, loadText(id), name);
}
}  // namespace

bool saveCurrentCollection(Port& dialog, EditorState& state) {
  if (writeCollection(dialog, state, false) == 0) return true;
  char text[512];
  withCollectionName(state, STR_CANNOT_SAVE, text, sizeof text);
  warn(dialog, text);
  return false;
}

bool saveBeforeClosing(Port& dialog, EditorState& state, bool ask, int question) {
  if (writeCollection(dialog, state, ask) == 0) return true;
  char text[512];
  withCollectionName(state, STR_CANNOT_SAVE, text, sizeof text);
  warn(dialog, text);
  // A folder that cannot be written is no trap: the user may go on without
  // the changes, and the file stays as it was.
  withCollectionName(state, question, text, sizeof text);
  return dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_CONFIRM_CAPTION),
                           BOX_YESNO | BOX_ICON_QUESTION) == ANSWER_YES;
}

bool freeCollectionName(EditorState& state, char* name, int capacity) {
  if (!state.currentCollection) return false;
  uint8_t base[257];
  displayName(*state.currentCollection, base);
  toTerminated(base);
  const char* stem = reinterpret_cast<const char*>(base);
  for (int number = 2; number <= 1000; ++number) {
    char candidate[300];
    // The stem is cut so that the number always fits.
    std::snprintf(candidate, sizeof candidate, "%.*s (%d)", kMaxCollectionName - 7, stem, number);
    uint8_t pname[257];
    setPString(pname, candidate);
    char path[kCollectionPathCapacity];
    if (collectionNameTaken(state, pname) ||
        !collectionPath(state, candidate, loadText2(STR_COLLECTION_EXTENSION), path, sizeof path) ||
        pathExists(path))
      continue;
    if (static_cast<int>(std::strlen(candidate)) >= capacity) return false;
    std::memcpy(name, candidate, std::strlen(candidate) + 1);
    return true;
  }
  return false;
}

ResultCode saveAsNewCollection(Port& dialog, EditorState& state, const char* name) {
  CollectionEntry* old = state.currentCollection;
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry) return RESULT_OUT_OF_MEMORY;
  setFileName(*entry, name);
  // Made with its patterns in one step, never over a file of that name: a
  // save that fails leaves no empty collection behind.
  const FileStamp none = {};
  FileStamp written = {};
  if (writeStoredCollection(state.collectionsFolder, entry->fileName, state.patterns,
                            state.patternCount, &none, &written) != STORE_OK) {
    freeBlock(entry);
    return RESULT_FILE_ERROR;
  }
  entry->stamp = written;
  entry->stamped = 1;
  entry->lastReadId = state.nextId;
  int position = 0;
  for (CollectionEntry* e = state.collections; e; e = e->next) ++position;
  appendCollection(state, entry);
  insertDisplayName(dialog, position, *entry);
  // The old collection's file is the other program's now; it is read again
  // when it is chosen.
  if (old) old->dirty = 0;
  state.currentCollection = entry;
  state.currentCollectionIndex = position;
  postCurrentItem(dialog, state);
  if (state.lastCollectionName) displayName(*entry, state.lastCollectionName);
  return RESULT_OK;
}

void fillCollectionCombo(Port& dialog, EditorState& state) {
  scanCollections(dialog, state);
  combo(dialog, CBM_RESETCONTENT);
  for (CollectionEntry* entry = state.collections; entry; entry = entry->next) {
    uint8_t name[257];
    displayName(*entry, name);
    toTerminated(name);
    comboText(dialog, CBM_ADDSTRING, 0, reinterpret_cast<const char*>(name));
  }
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_SEPARATOR));
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_NEW_COLLECTION_ITEM));
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_RENAME_COLLECTION_ITEM));
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_DELETE_COLLECTION_ITEM));
  // Provisional: the switch that follows at dialog start sets the final one.
  const uint8_t* remembered = state.lastCollectionName;
  if (remembered && remembered[0]) {
    char text[257];
    std::memcpy(text, remembered + 1, remembered[0]);
    text[remembered[0]] = 0;
    comboText(dialog, CBM_SELECTSTRING, 0, text);
  } else {
    combo(dialog, CBM_SETCURSEL, 0);
  }
}

void switchCollection(Port& dialog, EditorState& state, int position, bool load, bool rememberName,
                      bool refreshEditor) {
  CollectionEntry* entry = state.collections;
  int index = 0;
  while (entry && entry->next && index < position) {
    entry = entry->next;
    ++index;
  }
  state.currentCollection = entry;
  state.currentCollectionIndex = entry ? index : 0;
  invalidateControl(dialog, IDC_COLLECTION_COMBO);
  if (load) readCollection(dialog, state);
  postCurrentItem(dialog, state);
  invalidateControl(dialog, IDC_PATTERN_LIST);
  if (listCount(dialog) > 0) {
    listSend(dialog, LBM_SETSEL, 1, 0);
    loadSelectedPattern(dialog, state, refreshEditor);
  }
  if (rememberName && entry && entry->fileName[0] && state.lastCollectionName)
    displayName(*entry, state.lastCollectionName);
}

bool newCollection(Port& dialog, EditorState& state) {
  if (combo(dialog, CBM_GETCOUNT) - kCommandItems >= MAX_COLLECTIONS) {
    char text[256];
    std::snprintf(text, sizeof text, loadText(STR_TOO_MANY_COLLECTIONS), MAX_COLLECTIONS);
    warn(dialog, text);
    return false;
  }
  uint8_t name[257];
  setPString(name, loadText(STR_NEW_COLLECTION_NAME));
  state.renamingCollection = nullptr;
  if (!dialog.askCollectionName(state, name)) return false;
  fitName(name);
  if (refuseTakenName(dialog, state, name)) return false;

  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  if (!entry) return false;
  entry->dirty = 0;
  toTerminated(name);
  setFileName(*entry, reinterpret_cast<char*>(name));

  // Never over an existing file: a file of that name that the list does not
  // know (one the scan could not read, or one made meanwhile) keeps its bytes.
  char path[kCollectionPathCapacity];
  const bool fits = collectionPath(state, entry->fileName, "", path, sizeof path);
  if (fits && !createFileExclusive(path) && pathExists(path)) {
    freeBlock(entry);
    warn(dialog, loadText(STR_COLLECTION_EXISTS));
    return false;
  }
  // Any other failure to create it is not reported: the collection is
  // listed and reads as empty.
  appendCollection(state, entry);
  const int position = static_cast<int>(combo(dialog, CBM_GETCOUNT)) - kCommandItems;
  insertDisplayName(dialog, position, *entry);
  combo(dialog, CBM_SETCURSEL, static_cast<uintptr_t>(position));
  return true;
}

void renameCollection(Port& dialog, EditorState& state) {
  CollectionEntry* entry = state.currentCollection;
  if (!entry) return;
  uint8_t name[257];
  displayName(*entry, name);
  // While the dialog runs, the name check lets this collection change case.
  state.renamingCollection = entry;
  bool accepted = dialog.askCollectionName(state, name);
  if (accepted) {
    fitName(name);
    accepted = !refuseTakenName(dialog, state, name);
  }
  state.renamingCollection = nullptr;
  if (!accepted) return;

  toTerminated(name);
  const char* newName = reinterpret_cast<char*>(name);
  char oldPath[kCollectionPathCapacity];
  char newPath[kCollectionPathCapacity];
  const bool fits =
      collectionPath(state, entry->fileName, "", oldPath, sizeof oldPath) &&
      collectionPath(state, newName, loadText2(STR_COLLECTION_EXTENSION), newPath, sizeof newPath);
  if (!fits || !renameFile(oldPath, newPath)) {
    // The paths in the message's own code page, whatever the folder holds.
    char oldText[kCollectionPathCapacity];
    char newText[kCollectionPathCapacity];
    pathToText(oldPath, oldText, sizeof oldText);
    pathToText(newPath, newText, sizeof newText);
    char text[kCollectionPathCapacity * 2 + 64];
    std::snprintf(text, sizeof text, loadText(STR_CANNOT_RENAME), oldText, newText);
    warn(dialog, text);
    return;
  }
  setFileName(*entry, newName);
  // The item of the collection in use is the one at its position; a search
  // by text could meet another collection or a command item first.
  const int position = state.currentCollectionIndex;
  combo(dialog, CBM_DELETESTRING, static_cast<uintptr_t>(position));
  insertDisplayName(dialog, position, *entry);
  // The next dialog start opens the collection under its new name.
  if (state.lastCollectionName) displayName(*entry, state.lastCollectionName);
}

bool confirmDelete(Port& dialog, EditorState& state) {
  char text[512];
  const char* name = state.currentCollection ? state.currentCollection->fileName : "";
  std::snprintf(text, sizeof text, loadText(STR_CONFIRM_DELETE), name);
  return dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_CONFIRM_CAPTION),
                           BOX_YESNO | BOX_ICON_QUESTION) == ANSWER_YES;
}

bool deleteCollection(Port& dialog, EditorState& state) {
  CollectionEntry* entry = state.currentCollection;
  if (!entry) return false;
  char path[kCollectionPathCapacity];
  if (!collectionPath(state, entry->fileName, "", path, sizeof path) || !removeFile(path)) {
    dialog.messageBox(BoxOwner::Dialog, loadText(STR_CANNOT_DELETE), loadText2(STR_ERROR_CAPTION),
                      BOX_OK | BOX_ICON_ERROR);
    return false;
  }
  combo(dialog, CBM_DELETESTRING, static_cast<uintptr_t>(state.currentCollectionIndex));
  removeCollection(state, entry);
  listSend(dialog, LBM_RESETCONTENT);
  freeBlock(state.patterns);
  state.patterns = nullptr;
  state.patternCount = 0;

  if (!state.collections) {
    dialog.messageBox(BoxOwner::Dialog, loadText(STR_LAST_COLLECTION_DELETED),
                      loadText2(STR_NOTE_CAPTION), BOX_OK | BOX_ICON_WARNING);
    createDefaultCollection(dialog, state);
    if (!state.collections) return true;  // no memory for the entry
    insertDisplayName(dialog, 0, *state.collections);
    state.currentCollection = state.collections;
    state.currentCollectionIndex = 0;
    giveGeneratedPattern(dialog, state);
    saveCurrentCollection(dialog, state);
    selectOnlyItem(dialog, 0);
    invalidateControl(dialog, IDC_PATTERN_LIST);
    invalidateControl(dialog, IDC_GRID);
    invalidateControl(dialog, IDC_PATTERN_SWATCH);
  }
  return true;
}

void onCollectionComboChange(Port& dialog, EditorState& state) {
  const int position = static_cast<int>(combo(dialog, CBM_GETCURSEL));
  const int n = static_cast<int>(combo(dialog, CBM_GETCOUNT));
  if (position < 0 || position >= n) return;

  if (position == n - 1) {  // "Sammlung löschen..."
    if (!saveCurrentCollection(dialog, state)) {
      postCurrentItem(dialog, state);  // the unsaved collection stays
    } else if (confirmDelete(dialog, state) && deleteCollection(dialog, state)) {
      switchCollection(dialog, state, 0, true, true, true);
    } else {
      switchCollection(dialog, state, state.currentCollectionIndex, false, false, true);
    }
  } else if (position == n - 2) {  // "Sammlung neu benennen..."
    // A failed save is told; the rename keeps the patterns in memory and
    // their dirty flag, so they are saved under the new name later.
    saveCurrentCollection(dialog, state);
    renameCollection(dialog, state);
    selectCurrentItem(dialog, state);
  } else if (position == n - 3) {  // "Neue Sammlung..."
    if (!saveCurrentCollection(dialog, state)) {
      postCurrentItem(dialog, state);
    } else if (newCollection(dialog, state)) {
      switchCollection(dialog, state, 999, true, false, true);
      newPattern(dialog, state);
      saveCurrentCollection(dialog, state);
      switchCollection(dialog, state, 999, false, true, false);
      invalidateControl(dialog, IDC_GRID);
      invalidateControl(dialog, IDC_PATTERN_SWATCH);
      invalidateControl(dialog, IDC_PATTERN_LIST);
    } else {
      selectCurrentItem(dialog, state);
    }
  } else if (position == n - kCommandItems) {  // the separator chooses nothing
    postCurrentItem(dialog, state);
  } else {  // a collection
    char text[300];
    const intptr_t length = combo(dialog, CBM_GETLBTEXTLEN, static_cast<uintptr_t>(position));
    if (length >= 0 && length < 256 &&
        combo(dialog, CBM_GETLBTEXT, static_cast<uintptr_t>(position),
              reinterpret_cast<intptr_t>(text)) != kListError) {
      uint8_t name[257];
      setPString(name, text);
      int16_t found;
      if (findCollection(state, name, found)) {
        if (saveCurrentCollection(dialog, state))
          switchCollection(dialog, state, position, true, true, true);
        else
          postCurrentItem(dialog, state);
      }
    }
  }
  dialog.postMessage(MSG_RESTORE_FOCUS, 0, 0);
  dialog.postMessage(MSG_REFRESH_SELECTION, 0, 0);
}

void chooseInitialCollection(Port& dialog, EditorState& state, uint8_t* lastCollection) {
  fillCollectionCombo(dialog, state);
  int16_t position = -1;
  if (lastCollection && lastCollection[0] && findCollection(state, lastCollection, position))
    switchCollection(dialog, state, position, true, false, false);
  else
    switchCollection(dialog, state, 0, true, true, false);
  if (listCount(dialog) == 0) giveGeneratedPattern(dialog, state);
  selectOnlyItem(dialog, 0);
}
