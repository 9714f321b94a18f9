// The pattern list commands on a real LISTBOX under Wine (the list of
// tests/win32/real_list_window.h, with the dialog's styles, in a hidden
// window): adding, pasting, deleting and reading a collection file with 1 to
// 50,000 patterns (bench/list_cases.h), each the best of a few runs with a
// plain clock. Needs a display (xvfb-run) like the Windows tests.
//
//   list_bench_plain.exe [--tiny] [--runs N]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "bench/list_cases.h"
#include "tests/win32/collection_win32_support.h"
#include "tests/win32/real_list_window.h"

int main(int argc, char** argv) {
  bool tiny = false;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) {
      tiny = true;
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      runs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "list_bench_plain: usage: list_bench_plain.exe [--tiny] [--runs N]\n");
      return 2;
    }
  }
  if (tiny) runs = 1;

  Win32TempFolder folder;
  const std::vector<int> sizes = listbench::counts(tiny);
  std::map<std::pair<std::string, int>, double> best;
  for (int n : sizes) {
    RealListWindow window;
    if (!window.list) {
      std::fprintf(stderr, "list_bench_plain: no list box (is there a display?)\n");
      return 1;
    }
    ScriptedWin32Port port(window);
    const std::vector<PatternRecord> records = listbench::makeRecords(n);
    listbench::Dialog d(port, records, folder.path, [&port] {
      port.script.invalidations.clear();
      port.script.posted.clear();
    });
    for (const listbench::Operation& op : listbench::operations())
      for (int run = 0; run < runs; ++run) {
        op.prepare(d);
        const auto begin = std::chrono::steady_clock::now();
        const ResultCode result = op.run(d);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        if (result != RESULT_OK) {
          std::fprintf(stderr, "list_bench_plain: %s failed with %d\n", op.name.c_str(), result);
          return 1;
        }
        auto& slot = best[{op.name, n}];
        if (run == 0 || ms < slot) slot = ms;
      }
    DeleteFileA(folder.file("Bench.col").c_str());
  }
  listbench::printTimes(sizes, [&](const std::string& op, int n) { return best[{op, n}]; });
  return 0;
}
