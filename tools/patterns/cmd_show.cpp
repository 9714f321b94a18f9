// show: the collections of the plug-in folder with their pattern counts, or
// one collection's patterns: name, size and the colour of every cell, row by
// row.
#include <cstdio>

#include "collections/collection_lister.h"
#include "patterns/pattern_record.h"
#include "support/file_io.h"
#include "tools/patterns/commands.h"
#include "tools/patterns/tool_run.h"

namespace {
void printPattern(const PatternRecord& record) {
  const int32_t n = record.size;  // 2..8: the reader brings sizes into range
  std::printf("%s  %dx%d\n",
              shownText(reinterpret_cast<const char*>(record.name + 1), record.name[0]).c_str(), n,
              n);
  for (int32_t y = 0; y < n; ++y) {
    std::printf(" ");
    for (int32_t x = 0; x < n; ++x) {
      const PatternCell& cell = cellAt(record.cells, x, y);
      std::printf(" #%02X%02X%02X", cell.cellColor[0] & 0xFF, cell.cellColor[1] & 0xFF,
                  cell.cellColor[2] & 0xFF);
    }
    std::printf("\n");
  }
}
}  // namespace

int showCommand(const std::string& pluginDir, const std::string* collection) {
  ToolRun run(pluginDir);
  if (!isFolder(run.state->collectionsFolder)) {
    std::fprintf(stderr, "patchwerk: there is no collections folder %s\n",
                 run.collectionsFolder().c_str());
    return EXIT_FILE;
  }
  if (!collection) {
    std::fputs(collectionListing(run.state->collectionsFolder, false).c_str(), stdout);
    return EXIT_DONE;
  }
  std::string error;
  if (!openCollection(run, *collection, error)) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return EXIT_FILE;
  }
  for (int32_t i = 0; i < run.state->patternCount; ++i) printPattern(run.state->patterns[i]);
  return EXIT_DONE;
}
