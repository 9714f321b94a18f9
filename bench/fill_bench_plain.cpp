// The fill benchmark with a plain clock, for the 32-bit build under Wine
// (there is no Google Benchmark for mingw): the same cases, yardsticks and
// ratio lines as fill_bench (bench/fill_cases.h). Each case is the best of
// its runs (5, or --runs N), after one untimed run; before each run the
// image is written with streaming stores, untimed.
//
//   fill_bench_plain.exe [--tiny] [--runs N] [--area WxH --planes N --size N]
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/fill_cases.h"

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const fillbench::Options options = fillbench::parseOptions(argc, argv, rest);
  int runs = options.tiny ? 1 : 5;
  for (int i = 1; i < static_cast<int>(rest.size()); ++i)
    if (!fillbench::intOption(static_cast<int>(rest.size()), rest.data(), i, "--runs", 1, 1000,
                              runs)) {
      std::fprintf(stderr, "fill_bench_plain: unknown option %s\n", rest[i]);
      return 2;
    }

  std::vector<std::unique_ptr<fillbench::Group>> groups;
  const std::vector<fillbench::Case> cases = fillbench::makeCases(options, groups);
  std::map<std::string, double> seconds;
  for (const auto& group : groups) {
    group->open();
    for (const fillbench::Timed& t : group->timed) t.run();  // pages the buffers in
    // Round by round, so that a slow moment of the machine hits every case.
    for (int run = 0; run < runs; ++run)
      for (const fillbench::Timed& t : group->timed) {
        // Every case starts with the image written past the caches, so that
        // none inherits the dirty lines of the case before it.
        fillbench::streamBytes(group->buffers->image.data(), group->buffers->image.size());
        const auto start = std::chrono::steady_clock::now();
        t.run();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto found = seconds.find(t.name);
        if (found == seconds.end() || s < found->second) seconds[t.name] = s;
      }
    group->close();
  }
  for (const auto& [name, s] : seconds) std::printf("%-44s %10.3f ms\n", name.c_str(), s * 1e3);
  return fillbench::printRatios(options, cases, seconds) <= 0 ? 1 : 0;
}
