#include "collections/collection_file.h"

#include <cstdio>
#include <cstring>

#include "collections/collection_commands.h"
#include "collections/collection_list.h"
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

// File layout: a big-endian version, then the records. Versions up to 2 (and
// those above 15, taken as 1) derive the record count from the file size;
// versions 3..15 carry a count, least significant byte first, and 16 further
// bytes before the records. Only version 2 is ever written.

namespace {
constexpr int32_t kRecordSize = static_cast<int32_t>(sizeof(PatternRecord));
constexpr int32_t kShortHeader = 4;
constexpr int32_t kLongHeader = 24;  // version, count, 16 bytes nobody reads

int32_t bigEndian32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                              static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
                              p[3]);
}

int32_t littleEndian32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[3]) << 24 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
                              p[0]);
}

void showVersionMessage(Port& dialog, const char* fileName) {
  char text[512];
  std::snprintf(text, sizeof text, "%s (%s)", loadText(STR_BAD_VERSION), fileName);
  dialog.messageBox(BoxOwner::None, text, loadText2(STR_ERROR_CAPTION), BOX_OK | BOX_ICON_ERROR);
}

// Brings a record read from a file into the ranges the rest of the plug-in
// relies on: names of at most 31 characters, sizes 2..8.
void clampRecord(PatternRecord& record) {
  if (record.name[0] > kMaxNameLength) record.name[0] = kMaxNameLength;
  if (record.size < kMinPatternSize) record.size = kMinPatternSize;
  if (record.size > kMaxPatternSize) record.size = kMaxPatternSize;
  record.reserved = 0;
}

// Where the records start and how many there are, from the first bytes of
// the file (headerBytes of them, up to kLongHeader) and its size.
void recordLayout(Port& dialog, const uint8_t* header, int32_t headerBytes, int64_t size,
                  const char* fileName, int32_t& start, int32_t& count) {
  start = kShortHeader;
  count = 0;
  if (headerBytes < kShortHeader || size < kShortHeader) return;  // an empty collection
  int32_t version = bigEndian32(header);
  if (version > 2) {
    showVersionMessage(dialog, fileName ? fileName : "");
    if (version > 15) version = 1;
  }
  if (version < 3) {
    // The count from the size: a file ending 809..811 bytes into a record
    // counts that record, which is completed with zero bytes.
    count =
        static_cast<int32_t>(static_cast<uint32_t>(size - 1) / static_cast<uint32_t>(kRecordSize));
    return;
  }
  start = kLongHeader;
  const int32_t declared = headerBytes >= 8 ? littleEndian32(header + 4) : 0;
  // A record cut short counts, its missing bytes zero, as in every version.
  const int64_t held =
      size > kLongHeader ? (size - kLongHeader + kRecordSize - 1) / kRecordSize : 0;
  count = declared < 0 ? 0 : declared > held ? static_cast<int32_t>(held) : declared;
}

// Memory order, ranges and fresh ids for records just read.
void takeRecords(EditorState& state, PatternRecord* block, int32_t n) {
  convertRecordOrder(block, n);
  for (int32_t i = 0; i < n; ++i) {
    clampRecord(block[i]);
    block[i].id = ++state.nextId;
  }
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

// The new contents in a temporary file of their own, then the replace; the
// caller holds the folder's lock.
ResultCode writeLocked(EditorState& state, CollectionEntry& entry, const char* path) {
  char temporary[kCollectionPathCapacity];
  FileHandle* file = createTemporaryFile(state.collectionsFolder, kSaveFilePrefix, false, temporary,
                                         sizeof temporary);
  if (!file) return RESULT_FILE_ERROR;
  static const uint8_t kVersion[4] = {0, 0, 0, 2};
  ResultCode result = writeBytes(file, sizeof kVersion, kVersion);
  if (result == RESULT_OK && state.patternCount > 0) {
    convertRecordOrder(state.patterns, state.patternCount);
    result = writeBytes(file, state.patternCount * kRecordSize, state.patterns);
    convertRecordOrder(state.patterns, state.patternCount);
  }
  if (closeFile(file) != RESULT_OK) result = RESULT_FILE_ERROR;
  if (result == RESULT_OK && !replaceFile(temporary, path)) result = RESULT_FILE_ERROR;
  if (result != RESULT_OK) {
    removeFile(temporary);
    return RESULT_FILE_ERROR;
  }
  entry.stamp = stampOfPath(path);
  entry.stamped = 1;
  return RESULT_OK;
}

// True when the file on disk is not the one read: another program saved it
// since. A file that is gone holds nothing to lose.
bool changedSinceRead(const CollectionEntry& entry, const FileStamp& onDisk) {
  return entry.stamped && onDisk.present && !sameStamp(entry.stamp, onDisk);
}
}  // namespace

int saveLockWaitMilliseconds = 2000;

void reverseBytes32(void* value) {
  auto* b = static_cast<uint8_t*>(value);
  uint8_t t = b[0];
  b[0] = b[3];
  b[3] = t;
  t = b[1];
  b[1] = b[2];
  b[2] = t;
}

void convertRecordOrder(PatternRecord* records, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    PatternRecord& record = records[i];
    reverseBytes32(&record.id);
    reverseBytes32(&record.size);
    for (PatternCell& cell : record.cells.cells) reverseBytes32(&cell.colorIndex);
  }
}

ResultCode parseCollection(Port& dialog, EditorState& state, const uint8_t* bytes, int32_t size,
                           const char* fileName, PatternRecord*& records, int32_t& count) {
  records = nullptr;
  count = 0;
  if (!bytes) return RESULT_OK;
  int32_t start;
  int32_t n;
  recordLayout(dialog, bytes, size < kLongHeader ? size : kLongHeader, size, fileName, start, n);
  if (n == 0) return RESULT_OK;
  auto* block = static_cast<PatternRecord*>(allocBlock(n * kRecordSize));
  if (!block) return RESULT_OUT_OF_MEMORY;
  const int32_t available = size > start ? size - start : 0;
  const int32_t wanted = n * kRecordSize;
  std::memcpy(block, bytes + start, static_cast<size_t>(available < wanted ? available : wanted));
  takeRecords(state, block, n);
  records = block;
  count = n;
  return RESULT_OK;
}

ResultCode readCollection(Port& dialog, EditorState& state) {
  listSend(dialog, LBM_RESETCONTENT);
  freeBlock(state.patterns);
  state.patterns = nullptr;
  state.patternCount = 0;

  CollectionEntry* entry = state.currentCollection;
  char path[kCollectionPathCapacity];
  if (!entry || !collectionPath(state, entry->fileName, "", path, sizeof path))
    return RESULT_FILE_ERROR;
  FileHandle* file = openFile(path, "rb");
  if (!file) {
    // A missing file holds nothing to lose; one that is there does.
    entry->readFailed = pathExists(path) ? 1 : 0;
    entry->stamp = stampOfPath(path);
    entry->stamped = 1;
    return RESULT_FILE_ERROR;
  }
  entry->stamp = stampOfFile(file);
  entry->stamped = 1;

  // A size that 32 bits cannot hold is no collection this reader can take in.
  int64_t size = 0;
  if (fileSize64(file, size) != 0 || size > 0x7FFFFFFF) {
    closeFile(file);
    return refuseUnreadable(dialog, *entry);
  }
  // The header, then the records straight into their one block.
  uint8_t header[kLongHeader] = {};
  int32_t headerBytes = readSome(file, kShortHeader, header);
  int64_t headerWanted = size < kShortHeader ? size : kShortHeader;
  if (headerBytes == kShortHeader) {
    const int32_t version = bigEndian32(header);
    if (version >= 3 && version <= 15) {
      headerBytes += readSome(file, kLongHeader - kShortHeader, header + kShortHeader);
      headerWanted = size < kLongHeader ? size : kLongHeader;
    }
  }
  int32_t start;
  int32_t n;
  recordLayout(dialog, header, headerBytes, size, entry->fileName, start, n);
  bool whole = headerBytes == headerWanted;
  PatternRecord* block = nullptr;
  if (whole && n > 0) {
    block = static_cast<PatternRecord*>(allocBlock(n * kRecordSize));
    const int64_t wanted = static_cast<int64_t>(n) * kRecordSize;
    const int64_t held = size - start < wanted ? size - start : wanted;
    whole = block && readSome(file, n * kRecordSize, block) == held;
  }
  closeFile(file);
  if (!whole) {
    freeBlock(block);
    return refuseUnreadable(dialog, *entry);
  }
  entry->readFailed = 0;
  if (block) takeRecords(state, block, n);
  state.patterns = block;
  state.patternCount = block ? n : 0;

  sortPatterns(state);
  // A list box that redraws updates its scroll bar for every item added:
  // most of the time that thousands of patterns take to go in.
  listSend(dialog, LBM_SETREDRAW, 0);
  for (int32_t i = 0; i < state.patternCount; ++i) {
    const PatternRecord& record = state.patterns[i];
    const int index = listAddName(dialog, record.name);
    listSend(dialog, LBM_SETITEMDATA, static_cast<uintptr_t>(index), record.id);
  }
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

  // The old file is replaced only once the new one is complete, so a full
  // disk or a failed close never costs the collection that was there. The
  // lock keeps the saves of other processes out from the check to the replace.
  char path[kCollectionPathCapacity];
  if (!collectionPath(state, entry->fileName, "", path, sizeof path)) return RESULT_FILE_ERROR;
  for (bool replaceChanged = false;;) {
    FolderLock* lock =
        lockFolder(state.collectionsFolder, kSaveFilePrefix, saveLockWaitMilliseconds);
    if (!lock) return RESULT_FILE_ERROR;  // another save does not end: never write past it
    if (!replaceChanged && changedSinceRead(*entry, stampOfPath(path))) {
      // The question is asked without the lock: nobody waits for the user.
      unlockFolder(lock);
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
    const ResultCode result = writeLocked(state, *entry, path);
    unlockFolder(lock);
    if (result != RESULT_OK) return RESULT_FILE_ERROR;  // still dirty: a later save tries again
    entry->dirty = 0;
    return RESULT_OK;
  }
}
