// A collection file of any bytes. First parsed from memory, where every
// record must come out exactly as the format says (names cut to 31
// characters, sizes brought into 2..8, fresh ids); then read from a real file
// into the pattern list, used as a user would use it (each pattern loaded,
// the dropper on every painted cell, the pattern filled, all copied and
// pasted), saved and read back. After every step the list mirrors the array;
// at the end nothing is left allocated.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "fuzz/fuzz_input.h"
#include "patterns/editor.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "shell/fill.h"
#include "support/memory.h"
#include "tests/model/model_port.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {
constexpr int32_t kRecordSize = 812;
constexpr int kCellPixels = 10;

int32_t bigEndian(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                              static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
                              p[3]);
}

void storeNative(uint8_t* p, int32_t value) { std::memcpy(p, &value, 4); }

// Record i as the format defines it, from the file's bytes (zeros past the end).
PatternRecord expectedRecord(const uint8_t* data, size_t size, size_t start, int32_t i,
                             int32_t id) {
  uint8_t raw[kRecordSize] = {};
  const size_t from = start + static_cast<size_t>(i) * kRecordSize;
  if (from < size) std::memcpy(raw, data + from, std::min<size_t>(kRecordSize, size - from));
  for (int cell = 0; cell < 64; ++cell)
    storeNative(raw + 32 + 12 * cell, bigEndian(raw + 32 + 12 * cell));
  raw[0] = std::min<uint8_t>(raw[0], kMaxNameLength);
  storeNative(raw + 800, 0);
  storeNative(raw + 804, id);
  storeNative(raw + 808, std::clamp(bigEndian(raw + 808), kMinPatternSize, kMaxPatternSize));
  PatternRecord record;
  std::memcpy(&record, raw, sizeof record);
  return record;
}

std::string nameOf(const PatternRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.name + 1), record.name[0]);
}

// Item k shows record k's name and carries its id; ids are unique and not 0;
// the array is in name order; every record is within the ranges.
void checkMirror(ModelPort& port, EditorState& state) {
  FUZZ_CHECK(port.listCount() == state.patternCount);
  FUZZ_CHECK((state.patternCount == 0) == (state.patterns == nullptr));
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < state.patternCount; ++k) {
    const PatternRecord& record = state.patterns[k];
    FUZZ_CHECK(record.name[0] <= kMaxNameLength);
    FUZZ_CHECK(record.size >= kMinPatternSize && record.size <= kMaxPatternSize);
    FUZZ_CHECK(record.id != 0);
    FUZZ_CHECK(port.patternList.items[k].text ==
               nameOf(record).substr(0, nameOf(record).find('\0')));
    FUZZ_CHECK(port.patternList.items[k].data == record.id);
    if (k > 0) FUZZ_CHECK(comparePatternNames(0, &state.patterns[k - 1], &record) <= 0);
    ids.push_back(record.id);
  }
  std::sort(ids.begin(), ids.end());
  FUZZ_CHECK(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
}

// The contents of the records apart from their ids, in no particular order
// (equal names may come out of the sort in another order after a new read).
std::vector<std::string> contents(const EditorState& state) {
  std::vector<std::string> all;
  for (int32_t k = 0; k < state.patternCount; ++k) {
    PatternRecord copy = state.patterns[k];
    copy.id = 0;
    all.emplace_back(reinterpret_cast<const char*>(&copy), sizeof copy);
  }
  std::sort(all.begin(), all.end());
  return all;
}

void parseFromMemory(const uint8_t* data, size_t size) {
  ModelPort port;
  EditorState state{};
  state.nextId = 100;
  PatternRecord* records = nullptr;
  int32_t count = -1;
  FUZZ_CHECK(parseCollection(port, state, data, static_cast<int32_t>(size), "Fuzz.col", records,
                             count) == 0);
  FUZZ_CHECK(port.unscripted == static_cast<int>(port.boxes.size()));
  if (size < 4) {
    FUZZ_CHECK(count == 0 && records == nullptr && port.boxes.empty());
    return;
  }
  int32_t version = bigEndian(data);
  FUZZ_CHECK(port.boxes.size() == (version > 2 ? 1u : 0u));
  if (version > 15) version = 1;
  size_t start = 4;
  if (version < 3) {
    FUZZ_CHECK(count == static_cast<int32_t>((size - 1) / kRecordSize));
  } else {
    // The count in the header, least significant byte first, is trusted as
    // far as the file holds records, a record cut short included.
    start = 24;
    FUZZ_CHECK(count >= 0);
    const size_t held = size > start ? (size - start + kRecordSize - 1) / kRecordSize : 0;
    FUZZ_CHECK(static_cast<size_t>(count) <= held);
    if (size >= 8) {
      int32_t declared;
      std::memcpy(&declared, data + 4, 4);
      FUZZ_CHECK(count <= std::max(declared, 0));
    }
  }
  FUZZ_CHECK((count == 0) == (records == nullptr));
  for (int32_t i = 0; i < count; ++i) {
    const PatternRecord expected = expectedRecord(data, size, start, i, 101 + i);
    FUZZ_CHECK(std::memcmp(&records[i], &expected, sizeof expected) == 0);
  }
  FUZZ_CHECK(state.nextId == 100 + count);
  freeBlock(records);
}

// Every pattern loaded into the editor; the dropper on each painted cell;
// the pattern filled into a strip as the host would get it.
void useEveryPattern(ModelPort& port, EditorState& state) {
  state.gridCellSize = kCellPixels;
  state.tool = TOOL_DROPPER;
  for (int32_t k = 0; k < state.patternCount; ++k) {
    selectOnlyItem(port, k);
    loadSelectedPattern(port, state, true);
    const PatternRecord& record = state.patterns[k];
    for (int x = 0; x < record.size; ++x) {
      for (int y = 0; y < record.size; ++y) {
        paintAt(port, state, static_cast<int16_t>(y * kCellPixels + 1),
                static_cast<int16_t>(x * kCellPixels + 1));
      }
    }
    FUZZ_CHECK(state.selectedColor >= 0 && state.selectedColor < state.currentTable->count);
    uint8_t strip[8 * 20 * 4];
    fillStrip(record, 4, strip, 20 * 4, record.size, 20);
  }
  checkMirror(port, state);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long liveBefore = liveBlockCount();
  parseFromMemory(data, size);
  FUZZ_CHECK(liveBlockCount() == liveBefore);

  const std::string& folder = fuzzScratchFolder();
  fuzzWriteFile(folder + "/Fuzz.col", data, size);
  ModelPort port;
  EditorState state{};
  initEditorState(state);
  std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s", folder.c_str());
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  std::snprintf(entry->fileName, sizeof entry->fileName, "Fuzz.col");
  appendCollection(state, entry);
  state.currentCollection = entry;

  FUZZ_CHECK(readCollection(port, state) == 0);
  checkMirror(port, state);
  const int32_t count = state.patternCount;
  useEveryPattern(port, state);

  // Everything copied and pasted back: each pasted record gets a new id and a
  // name of at most 31 characters.
  if (count > 0) {
    listSend(port, LBM_SETSEL, 1, -1);
    FUZZ_CHECK(copySelectedPatterns(port, state) == 0);
    FUZZ_CHECK(state.clipboardCount == count);
    FUZZ_CHECK(pastePatterns(port, state) == 0);
    FUZZ_CHECK(state.patternCount == 2 * count);
    checkMirror(port, state);
  }

  // Saved and read back: the same records, with new ids.
  entry->dirty = 1;
  const std::vector<std::string> saved = contents(state);
  FUZZ_CHECK(writeCollection(port, state, false) == 0);
  FUZZ_CHECK(entry->dirty == 0);
  const std::string file = fuzzReadFile(folder + "/Fuzz.col");
  FUZZ_CHECK(file.size() == 4 + static_cast<size_t>(state.patternCount) * kRecordSize);
  FUZZ_CHECK(file.compare(0, 4, std::string("\0\0\0\2", 4)) == 0);
  FUZZ_CHECK(readCollection(port, state) == 0);
  checkMirror(port, state);
  FUZZ_CHECK(contents(state) == saved);

  releaseEditorState(state);
  FUZZ_CHECK(liveBlockCount() == liveBefore);
  return 0;
}
