#ifndef PATCHWERK_BENCH_COLLECTOR_H
#define PATCHWERK_BENCH_COLLECTOR_H
// The benchmarks' reporter: prints Google Benchmark's table and keeps each
// case's time per iteration by the name it was registered under, for the
// ratio lines printed after the table. Colours only on a terminal, so that
// the lines stay plain where a script reads them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

struct Collector : benchmark::ConsoleReporter {
  std::map<std::string, double> milliseconds;  // every case runs in that unit
  Collector() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

#endif
