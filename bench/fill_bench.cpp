// Fills large areas through the plug-in's own fill code, strip by strip as a
// host drives it, and times the write limit (non-temporal stores), memset and
// memcpy of the same number of bytes into the same kind of buffer in the same
// run (bench/fill_cases.h). Prints one ratio line per case and the worst
// fill/write-limit; absolute times on shared machines are noise.
//
//   fill_bench            the full set (4096x4096 and 16384x1024; planes 1, 3, 4; sizes 2, 3, 5, 8)
//   fill_bench --tiny     one small area, to prove that it runs
//   fill_bench --area WxH --planes N --size N
//                         one case (bench/compare.sh: the host's image); also
//                         prints "memcpy-seconds planes=N area=WxH X"
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/collector.h"
#include "bench/fill_cases.h"

int main(int argc, char** argv) {
  std::vector<char*> args;
  const fillbench::Options options = fillbench::parseOptions(argc, argv, args);
  std::string minTime = "--benchmark_min_time=0.001";
  if (options.tiny) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  std::vector<std::unique_ptr<fillbench::Group>> groups;
  const std::vector<fillbench::Case> cases = fillbench::makeCases(options, groups);
  for (const auto& group : groups) {
    group->open();
    for (const fillbench::Timed& t : group->timed)
      benchmark::RegisterBenchmark(t.name.c_str(), [&t](benchmark::State& state) {
        for (auto _ : state) t.run();
      })->Unit(benchmark::kMillisecond);
  }

  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::map<std::string, double> seconds;
  for (const auto& [name, ms] : collector.milliseconds) seconds[name] = ms / 1e3;
  const double worst = fillbench::printRatios(options, cases, seconds);
  benchmark::Shutdown();
  return worst <= 0 ? 1 : 0;
}
