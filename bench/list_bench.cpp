// The pattern list commands on large collections, through the in-memory
// model of the dialog's controls (tests/model/model_port.h): adding, pasting,
// deleting and reading a collection file with 1 to 50,000 patterns
// (bench/list_cases.h). Prints one line per case and, per command, how the
// time grows from one size to the next. list_bench_plain.exe times the same
// on a real list box under Wine.
//
//   list_bench            1, 1,000, 10,000 and 50,000 patterns
//   list_bench --tiny     1, 10 and 100 patterns, to prove that it runs
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/collector.h"
#include "bench/list_cases.h"
#include "tests/model/model_port.h"
#include "tests/temp_folder.h"

namespace {

struct Setup {
  ModelPort port;
  std::vector<PatternRecord> records;
  std::unique_ptr<listbench::Dialog> dialog;
};

std::string caseName(const std::string& op, int n) { return op + "/patterns=" + std::to_string(n); }

}  // namespace

int main(int argc, char** argv) {
  bool tiny = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0)
      tiny = true;
    else
      args.push_back(argv[i]);
  }
  std::string minTime = "--benchmark_min_time=0.001";
  if (tiny) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  TempFolder folder;
  const std::vector<int> sizes = listbench::counts(tiny);
  std::vector<std::unique_ptr<Setup>> setups;
  for (int n : sizes) {
    auto setup = std::make_unique<Setup>();
    setup->records = listbench::makeRecords(n);
    ModelPort& port = setup->port;
    const std::string sub = folder.file(std::to_string(n));
    mkdir(sub.c_str(), 0700);
    setup->dialog = std::make_unique<listbench::Dialog>(port, setup->records, sub, [&port] {
      port.invalidations.clear();
      port.posted.clear();
    });
    setups.push_back(std::move(setup));
  }
  for (const listbench::Operation& op : listbench::operations())
    for (size_t i = 0; i < sizes.size(); ++i) {
      listbench::Dialog* d = setups[i]->dialog.get();
      benchmark::RegisterBenchmark(
          caseName(op.name, sizes[i]).c_str(),
          [op, d](benchmark::State& bench) {
            for (auto _ : bench) {
              op.prepare(*d);
              const auto begin = std::chrono::steady_clock::now();
              benchmark::DoNotOptimize(op.run(*d));
              bench.SetIterationTime(
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
            }
          })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }

  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  bool complete = true;
  listbench::printTimes(sizes, [&](const std::string& op, int n) {
    const auto found = collector.milliseconds.find(caseName(op, n));
    if (found == collector.milliseconds.end()) complete = false;
    return found == collector.milliseconds.end() ? 0.0 : found->second;
  });
  setups.clear();
  benchmark::Shutdown();
  return complete ? 0 : 1;
}
