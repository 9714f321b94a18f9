#include "collections/collection_file.h"

#include <cstdio>
#include <cstring>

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
// Written beside the collection files; ".tmp" keeps it out of the scan.
constexpr const char* kSaveFileName = "Patchwerk-Speichern.tmp";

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
}  // namespace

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

namespace {
// The heart of parseCollection and readCollection. With `reuse` (the block
// that holds the bytes) the records take it over, moved down over the
// header: a large collection is then in memory once, not twice, and its
// pages are touched once fewer.
ResultCode parseRecords(Port& dialog, EditorState& state, const uint8_t* bytes, int32_t size,
                        const char* fileName, uint8_t* reuse, PatternRecord*& records,
                        int32_t& count) {
  records = nullptr;
  count = 0;
  if (!bytes || size < kShortHeader) return RESULT_OK;  // an empty collection

  int32_t version = bigEndian32(bytes);
  if (version > 2) {
    showVersionMessage(dialog, fileName ? fileName : "");
    if (version > 15) version = 1;
  }

  int32_t start;
  int32_t n;
  if (version < 3) {
    // The count from the size: a file ending 809..811 bytes into a record
    // counts that record, which is completed with zero bytes.
    start = kShortHeader;
    n = static_cast<int32_t>(static_cast<uint32_t>(size - 1) / static_cast<uint32_t>(kRecordSize));
  } else {
    start = kLongHeader;
    const int32_t declared = size >= 8 ? littleEndian32(bytes + 4) : 0;
    const int32_t held = size > kLongHeader ? (size - kLongHeader) / kRecordSize : 0;
    n = declared < 0 ? 0 : declared > held ? held : declared;
  }
  if (n == 0) return RESULT_OK;

  const int32_t available = size > start ? size - start : 0;
  const int32_t wanted = n * kRecordSize;  // never more than size
  const size_t copied = static_cast<size_t>(available < wanted ? available : wanted);
  PatternRecord* block;
  if (reuse) {
    std::memmove(reuse, bytes + start, copied);
    std::memset(reuse + copied, 0, static_cast<size_t>(wanted) - copied);
    block = reinterpret_cast<PatternRecord*>(reuse);
  } else {
    block = static_cast<PatternRecord*>(allocBlock(wanted));
    if (!block) return RESULT_OUT_OF_MEMORY;
    std::memcpy(block, bytes + start, copied);
  }

  convertRecordOrder(block, n);
  for (int32_t i = 0; i < n; ++i) {
    clampRecord(block[i]);
    block[i].id = ++state.nextId;
  }
  records = block;
  count = n;
  return RESULT_OK;
}
}  // namespace

ResultCode parseCollection(Port& dialog, EditorState& state, const uint8_t* bytes, int32_t size,
                           const char* fileName, PatternRecord*& records, int32_t& count) {
  return parseRecords(dialog, state, bytes, size, fileName, nullptr, records, count);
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
    return RESULT_FILE_ERROR;
  }

  // The whole file in one read; the parse works from memory.
  int32_t size = 0;
  fileSize(file, size);
  uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(allocBlock(size)) : nullptr;
  const int32_t got = bytes ? readSome(file, size, bytes) : 0;
  closeFile(file);

  PatternRecord* records = nullptr;
  int32_t count = 0;
  const int16_t parsed =
      parseRecords(dialog, state, bytes, got, entry->fileName, bytes, records, count);
  if (reinterpret_cast<uint8_t*>(records) != bytes) freeBlock(bytes);
  entry->readFailed = got < size || parsed != 0 ? 1 : 0;
  state.patterns = records;
  state.patternCount = count;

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
  // disk or a failed close never costs the collection that was there.
  char path[kCollectionPathCapacity];
  char temporary[kCollectionPathCapacity];
  if (!collectionPath(state, entry->fileName, "", path, sizeof path) ||
      !collectionPath(state, kSaveFileName, "", temporary, sizeof temporary))
    return RESULT_FILE_ERROR;
  FileHandle* file = openFile(temporary, "wb");
  if (!file) return RESULT_FILE_ERROR;

  static const uint8_t kVersion[4] = {0, 0, 0, 2};
  int16_t result = writeBytes(file, sizeof kVersion, kVersion);
  if (result == 0 && state.patternCount > 0) {
    convertRecordOrder(state.patterns, state.patternCount);
    result = writeBytes(file, state.patternCount * kRecordSize, state.patterns);
    convertRecordOrder(state.patterns, state.patternCount);
  }
  if (closeFile(file) != 0) result = RESULT_FILE_ERROR;
  if (result == 0 && !replaceFile(temporary, path)) result = RESULT_FILE_ERROR;
  if (result != 0) {
    removeFile(temporary);
    return RESULT_FILE_ERROR;  // still dirty: a later save tries again
  }
  entry->dirty = 0;
  return RESULT_OK;
}
