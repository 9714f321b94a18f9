#ifndef PATCHWERK_BENCH_LIST_CASES_H
#define PATCHWERK_BENCH_LIST_CASES_H
// What the two list benchmarks share: a collection of `count` patterns
// mirrored by a pattern list behind any Port, and the commands timed on it.
// list_bench.cpp runs them natively over the model port with Google
// Benchmark; list_bench_plain.cpp under Wine on a real LISTBOX with a plain
// clock. Every timed command starts from the same state (rebuilt, untimed,
// before it), so that the times compare across sizes.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_record.h"
#include "support/memory.h"
#include "ui/editor_state.h"
#include "ui/port.h"
#include "ui/window_utils.h"

namespace listbench {

inline std::string patternName(int k) {
  char text[32];
  std::snprintf(text, sizeof text, "Muster %05d", k);
  return text;
}

inline void setName(uint8_t* name, const std::string& text) {
  name[0] = static_cast<uint8_t>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
}

// Records "Muster 00001" .. in name order, every second number left out so
// that additions land between existing names.
inline std::vector<PatternRecord> makeRecords(int count) {
  std::vector<PatternRecord> records(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    PatternRecord& r = records[static_cast<size_t>(k)];
    std::memset(&r, 0, sizeof r);
    setName(r.name, patternName(2 * k + 1));
    for (PatternCell& cell : r.cells.cells) cell.colorIndex = k % 216;
    r.id = k + 1;
    r.size = 2 + k % 7;
  }
  return records;
}

// A dialog's state over `port`, holding `records` and mirrored by the
// pattern list, with one current collection in `folder` (which the caller
// makes and removes). `forget` empties what the port records of the calls.
struct Dialog {
  Port& port;
  EditorState state{};
  const std::vector<PatternRecord>& records;
  std::function<void()> forget;
  bool fileWritten = false;

  Dialog(Port& port, const std::vector<PatternRecord>& records, const std::string& folder,
         std::function<void()> forget)
      : port(port), records(records), forget(std::move(forget)) {
    initEditorState(state);
    auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
    std::strcpy(entry->fileName, "Bench.col");
    appendCollection(state, entry);
    state.currentCollection = entry;
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s", folder.c_str());
    reset();
  }
  ~Dialog() { releaseEditorState(state); }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Back to the starting state: the records, the list, nothing selected.
  void reset() {
    freeBlock(state.patterns);
    const int32_t count = static_cast<int32_t>(records.size());
    state.patterns = static_cast<PatternRecord*>(allocBlock(count * sizeof(PatternRecord)));
    std::memcpy(state.patterns, records.data(), records.size() * sizeof(PatternRecord));
    state.patternCount = count;
    state.nextId = count;
    state.currentPatternId = 1;
    state.currentPattern = state.patterns;
    listSend(port, LBM_RESETCONTENT);
    listSend(port, LBM_SETREDRAW, 0);
    port.addPatternItems(records.data(), count);
    listSend(port, LBM_SETREDRAW, 1);
    listSend(port, LBM_SETCARETINDEX, 0);
    forget();
    state.currentCollection->dirty = 0;
  }

  // Selects `n` items spread evenly over the list.
  void selectSpread(int n) {
    listSend(port, LBM_SETSEL, 0, -1);
    const int count = listCount(port);
    for (int i = 0; i < n && i < count; ++i)
      listSend(port, LBM_SETSEL, 1, static_cast<intptr_t>(static_cast<int64_t>(i) * count / n));
  }
};

constexpr int kSelection = 10;  // patterns copied, pasted or deleted at once

// A command: `prepare` (untimed) brings the dialog to its starting state,
// `run` is what is timed.
struct Operation {
  std::string name;
  std::function<void(Dialog&)> prepare;
  std::function<ResultCode(Dialog&)> run;
};

inline std::vector<Operation> operations() {
  return {
      {"addPattern", [](Dialog& d) { d.reset(); },
       [](Dialog& d) {
         // An even number: a name that lands between two existing ones.
         uint8_t name[32];
         setName(name, patternName(static_cast<int>(d.records.size()) / 2 * 2));
         return addPattern(d.port, d.state, name);
       }},
      {"pastePatterns",
       [](Dialog& d) {
         // The names are taken: every paste numbers them (Muster 00001_1 ...).
         d.reset();
         d.selectSpread(kSelection);
         copySelectedPatterns(d.port, d.state);
       },
       [](Dialog& d) { return pastePatterns(d.port, d.state); }},
      {"deleteSelectedPatterns",
       [](Dialog& d) {
         d.reset();
         d.selectSpread(kSelection);
       },
       [](Dialog& d) { return deleteSelectedPatterns(d.port, d.state); }},
      {"readCollection",
       [](Dialog& d) {
         if (d.fileWritten) return;
         d.state.currentCollection->dirty = 1;
         d.fileWritten = writeCollection(d.port, d.state, false) == RESULT_OK;
       },
       [](Dialog& d) {
         return d.fileWritten ? readCollection(d.port, d.state) : RESULT_FILE_ERROR;
       }},
  };
}

// The collection sizes timed: 1, 1,000, 10,000 and 50,000 patterns, or
// 1, 10 and 100 to prove that it runs.
inline std::vector<int> counts(bool tiny) {
  return tiny ? std::vector<int>{1, 10, 100} : std::vector<int>{1, 1000, 10000, 50000};
}

// One line per command and size, and how the time grows against the next
// smaller size (10 is linear from 1,000 to 10,000).
inline void printTimes(const std::vector<int>& sizes,
                       const std::function<double(const std::string&, int)>& milliseconds) {
  for (const Operation& op : operations()) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      const double ms = milliseconds(op.name, sizes[i]);
      std::printf("op=%s patterns=%d ms=%.3f", op.name.c_str(), sizes[i], ms);
      if (i > 0 && milliseconds(op.name, sizes[i - 1]) > 0)
        std::printf(" %d/%d=%.1f", sizes[i], sizes[i - 1],
                    ms / milliseconds(op.name, sizes[i - 1]));
      std::printf("\n");
    }
  }
}

}  // namespace listbench

#endif
