// The pattern list commands on large collections, through the in-memory
// model of the dialog's controls (tests/model/model_port.h): adding, pasting, deleting
// and reading a collection file with 1,000 and 10,000 patterns. Every timed
// operation starts from the same state (rebuilt outside the timing), so the
// times compare across sizes. Prints one line per case and, per command, how
// the time grows from 1,000 to 10,000 patterns (10 is linear: each change
// copies the array into a new block once; 100 would be quadratic).
//
//   list_bench            1,000 and 10,000 patterns
//   list_bench --tiny     10 and 100 patterns, to prove that it runs
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_names.h"
#include "bench/collector.h"
#include "patterns/pattern_record.h"
#include "support/memory.h"
#include "ui/editor_state.h"
#include "tests/model/model_port.h"
#include "ui/window_utils.h"

namespace {

std::string patternName(int k) {
  char text[32];
  std::snprintf(text, sizeof text, "Muster %05d", k);
  return text;
}

void setName(uint8_t* name, const std::string& text) {
  name[0] = static_cast<uint8_t>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
}

// Records "Muster 00001" .. in name order, every second number left out so
// that additions land between existing names.
std::vector<PatternRecord> makeRecords(int count) {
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

// A dialog's state over a model port, holding `records` and mirrored by the
// pattern list, with one current collection in a folder of its own.
struct Dialog {
  ModelPort port;
  EditorState state{};
  const std::vector<PatternRecord>& records;
  std::vector<ModelListItem> items;
  std::string folder;

  explicit Dialog(const std::vector<PatternRecord>& records) : records(records) {
    initEditorState(state);
    auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
    std::strcpy(entry->fileName, "Bench.col");
    appendCollection(state, entry);
    state.currentCollection = entry;
    for (const PatternRecord& r : records)
      items.push_back({std::string(reinterpret_cast<const char*>(r.name + 1), r.name[0]), r.id, false});
    char pattern[] = "/tmp/patchwerk-bench-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s", folder.c_str());
    reset();
  }
  ~Dialog() {
    if (!folder.empty()) {
      std::remove((folder + "/Bench.col").c_str());
      rmdir(folder.c_str());
    }
    releaseEditorState(state);
  }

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
    port.patternList.items = items;
    port.patternList.caret = 0;
    port.invalidations.clear();
    port.posted.clear();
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

using Clock = std::chrono::steady_clock;

// Times `op` alone; `prepare` runs before it, untimed.
template <typename Prepare, typename Op>
void timed(benchmark::State& bench, Prepare prepare, Op op) {
  for (auto _ : bench) {
    prepare();
    const auto begin = Clock::now();
    benchmark::DoNotOptimize(op());
    bench.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
}

const int kSelection = 10;  // patterns copied, pasted or deleted at once

void addCase(benchmark::State& bench, const std::vector<PatternRecord>* records) {
  Dialog d(*records);
  uint8_t name[32];
  // Lands in the middle of the list, between two existing names.
  setName(name, patternName(static_cast<int>(records->size())));
  timed(bench, [&] { d.reset(); }, [&] { return addPattern(d.port, d.state, name); });
}

void pasteCase(benchmark::State& bench, const std::vector<PatternRecord>* records) {
  Dialog d(*records);
  d.selectSpread(kSelection);
  copySelectedPatterns(d.port, d.state);
  // The names are taken: every paste numbers them (Muster 00001_1 ...).
  timed(bench, [&] { d.reset(); }, [&] { return pastePatterns(d.port, d.state); });
}

void deleteCase(benchmark::State& bench, const std::vector<PatternRecord>* records) {
  Dialog d(*records);
  timed(bench, [&] {
    d.reset();
    d.selectSpread(kSelection);
  }, [&] { return deleteSelectedPatterns(d.port, d.state); });
}

void readCase(benchmark::State& bench, const std::vector<PatternRecord>* records) {
  Dialog d(*records);
  d.state.currentCollection->dirty = 1;
  if (writeCollection(d.port, d.state, false) != 0) {
    bench.SkipWithError("cannot write the collection file");
    return;
  }
  timed(bench, [] {}, [&] { return readCollection(d.port, d.state); });
}

}  // namespace

int main(int argc, char** argv) {
  bool tiny = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) tiny = true;
    else args.push_back(argv[i]);
  }
  std::string minTime = "--benchmark_min_time=0.001";
  if (tiny) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  const int small = tiny ? 10 : 1000;
  const int large = tiny ? 100 : 10000;
  const std::vector<PatternRecord> smallRecords = makeRecords(small);
  const std::vector<PatternRecord> largeRecords = makeRecords(large);

  using Case = void (*)(benchmark::State&, const std::vector<PatternRecord>*);
  const std::vector<std::pair<std::string, Case>> cases = {
      {"addPattern", addCase},
      {"pastePatterns", pasteCase},
      {"deleteSelectedPatterns", deleteCase},
      {"readCollection", readCase},
  };
  auto caseName = [](const std::string& op, int n) { return op + "/patterns=" + std::to_string(n); };
  for (const auto& [op, run] : cases) {
    for (const auto* records : {&smallRecords, &largeRecords}) {
      benchmark::RegisterBenchmark(caseName(op, static_cast<int>(records->size())).c_str(), run,
                                   records)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }

  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  bool complete = true;
  for (const auto& [op, run] : cases) {
    const auto a = collector.milliseconds.find(caseName(op, small));
    const auto b = collector.milliseconds.find(caseName(op, large));
    if (a == collector.milliseconds.end() || b == collector.milliseconds.end() || a->second <= 0) {
      complete = false;
      continue;
    }
    std::printf("op=%s patterns=%d ms=%.3f\n", op.c_str(), large, b->second);
    std::printf("scale op=%s %d/%d=%.1f\n", op.c_str(), large, small, b->second / a->second);
  }
  benchmark::Shutdown();
  return complete ? 0 : 1;
}
