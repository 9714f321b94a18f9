#include "collections/collection_file.h"

#include <cstdio>
#include <cstring>

#include "collections/collection_commands.h"
#include "collections/collection_list.h"
#include "model/collection_codec.h"
#include "model/collection_prefetch.h"
#include "model/collection_store.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/results.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/port.h"
#include "ui/window_utils.h"

namespace {
void showVersionMessage(Port& dialog, const char* fileName) {
  char text[512];
  std::snprintf(text, sizeof text, "%s (%s)", loadText(STR_BAD_VERSION), fileName);
  dialog.messageBox(BoxOwner::None, text, loadText2(STR_ERROR_CAPTION), BOX_OK | BOX_ICON_ERROR);
}

// A file that is there but could not be taken in whole: it is never saved
// over, and the user learns why the collection shows nothing.
ResultCode refuseUnreadable(Port& dialog, CollectionEntry& entry) {
  entry.readFailed = 1;
  char text[512];
  std::snprintf(text, sizeof text, loadText(STR_CANNOT_READ), entry.fileName);
  dialog.messageBox(BoxOwner::None, text, loadText2(STR_ERROR_CAPTION), BOX_OK | BOX_ICON_ERROR);
  return RESULT_FILE_ERROR;
}

// Appends the records added since the read to the file as it is now. The
// stamp stays the read's: the records in memory are not what the file holds,
// so a later save of an edit asks again.
StoreResult mergeAdded(EditorState& state, CollectionEntry& entry) {
  int32_t added = 0;
  for (int32_t i = 0; i < state.patternCount; ++i)
    added += state.patterns[i].id > entry.lastReadId ? 1 : 0;
  PatternRecord* records =
      added > 0 ? static_cast<PatternRecord*>(allocBlock(added * kCollectionRecordSize)) : nullptr;
  if (added > 0 && !records) return STORE_OUT_OF_MEMORY;
  for (int32_t i = 0, k = 0; i < state.patternCount; ++i)
    if (state.patterns[i].id > entry.lastReadId) records[k++] = state.patterns[i];
  const StoreResult result =
      added > 0 ? appendToCollection(state.collectionsFolder, entry.fileName, records, added, false)
                : STORE_OK;
  freeBlock(records);
  if (result == STORE_OK) {
    entry.lastReadId = state.nextId;
    entry.dirty = 0;
  }
  return result;
}
}  // namespace

ResultCode parseCollection(Port& dialog, EditorState& state, const uint8_t* bytes, int32_t size,
                           const char* fileName, PatternRecord*& records, int32_t& count) {
  int32_t version = 0;
  const ResultCode result = decodeCollection(bytes, size, state.nextId, records, count, version);
  if (version > kNewestCollectionVersion) showVersionMessage(dialog, fileName ? fileName : "");
  return result;
}

ResultCode readCollection(Port& dialog, EditorState& state) {
  listSend(dialog, LBM_RESETCONTENT);
  freeBlock(state.patterns);
  state.patterns = nullptr;
  state.patternCount = 0;

  // A collection read ahead is for the opening's first read alone.
  CollectionPrefetch* prefetch = state.prefetch;
  state.prefetch = nullptr;
  CollectionEntry* entry = state.currentCollection;
  if (!entry) {
    if (prefetch) dropCollectionPrefetch(*prefetch);
    return RESULT_FILE_ERROR;
  }
  StoredCollection read{};
  const StoreResult result = readPrefetchedCollection(prefetch, state.collectionsFolder,
                                                      entry->fileName, state.nextId, read);
  entry->stamp = read.stamp;
  entry->stamped = 1;
  entry->edited = 0;
  entry->lastReadId = state.nextId;
  // A missing file holds nothing to lose; one that is there does.
  if (result == STORE_NOT_FOUND || result == STORE_BAD_NAME) {
    entry->readFailed = 0;
    return RESULT_FILE_ERROR;
  }
  if (result == STORE_FILE_ERROR) {
    entry->readFailed = 1;
    return RESULT_FILE_ERROR;
  }
  if (read.version > kNewestCollectionVersion) showVersionMessage(dialog, entry->fileName);
  if (result != STORE_OK) return refuseUnreadable(dialog, *entry);
  entry->readFailed = 0;
  state.patterns = read.records;
  state.patternCount = read.count;

  sortPatterns(state);
  // A list box that redraws updates its scroll bar for every item added:
  // most of the time that thousands of patterns take to go in.
  listSend(dialog, LBM_SETREDRAW, 0);
  dialog.addPatternItems(state.patterns, state.patternCount);
  listSend(dialog, LBM_SETREDRAW, 1);
  invalidateControl(dialog, IDC_PATTERN_LIST);
  return RESULT_OK;
}

ResultCode writeCollection(Port& dialog, EditorState& state, bool ask) {
  CollectionEntry* entry = state.currentCollection;
  if (!entry || !entry->dirty) return RESULT_OK;

  if (ask) {
    char text[512];
    std::snprintf(text, sizeof text, loadText(STR_SAVE_CHANGES), entry->fileName);
    const int answer = dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_CONFIRM_CAPTION),
                                         BOX_YESNO | BOX_ICON_QUESTION);
    if (answer == ANSWER_NO) {
      entry->dirty = 0;  // the changes are given up; the file stays as it was
      return RESULT_OK;
    }
  }

  // What the file holds was never read: writing would lose it.
  if (entry->readFailed) return RESULT_FILE_ERROR;

  for (bool replaceChanged = false;;) {
    FileStamp written{};
    const FileStamp* expected = replaceChanged || !entry->stamped ? nullptr : &entry->stamp;
    const StoreResult result =
        writeStoredCollection(state.collectionsFolder, entry->fileName, state.patterns,
                              state.patternCount, expected, &written);
    if (result == STORE_CHANGED_ON_DISK && !entry->edited) {
      // Only patterns were added here: they join what the file holds now.
      const StoreResult merged = mergeAdded(state, *entry);
      if (merged == STORE_OK) return RESULT_OK;
      if (merged != STORE_NOT_FOUND) return RESULT_FILE_ERROR;
      replaceChanged = true;  // gone meanwhile: nothing there to lose
      continue;
    }
    if (result == STORE_CHANGED_ON_DISK) {
      // The question is asked without the lock: nobody waits for the user.
      char newName[256];
      if (!freeCollectionName(state, newName, sizeof newName)) return RESULT_FILE_ERROR;
      char text[768];
      std::snprintf(text, sizeof text, loadText(STR_CHANGED_ON_DISK), entry->fileName, newName);
      if (dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_CONFIRM_CAPTION),
                            BOX_YESNO | BOX_ICON_QUESTION) == ANSWER_YES) {
        replaceChanged = true;
        continue;
      }
      return saveAsNewCollection(dialog, state, newName);
    }
    if (result != STORE_OK) return RESULT_FILE_ERROR;  // still dirty: a later save tries again
    // The file holds what memory holds: as if it had just been read.
    entry->stamp = written;
    entry->stamped = 1;
    entry->lastReadId = state.nextId;
    entry->edited = 0;
    entry->dirty = 0;
    return RESULT_OK;
  }
}
