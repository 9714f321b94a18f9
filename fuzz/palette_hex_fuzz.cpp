// A ".hex" colour list of any bytes (see palette_fuzz.h).
#include "fuzz/palette_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string expected;
  for (std::string line : fuzzTextLines(data, size)) {
    if (expected.size() >= 3 * kMaxLoadedColors) break;
    if (line.empty()) continue;
    if (line[0] == '#') line.erase(0, 1);
    if (!fuzzHexRow(line, false, expected)) break;
  }
  fuzzPaletteReader(readHexColors, ".hex", data, size, &expected);
  return 0;
}
