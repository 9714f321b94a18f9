// A paint.net ".txt" colour list of any bytes (see palette_fuzz.h).
#include "fuzz/palette_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string expected;
  for (const std::string& line : fuzzTextLines(data, size)) {
    if (expected.size() >= 3 * kMaxLoadedColors) break;
    if (line.empty() || line[0] == ';') continue;
    if (!fuzzHexRow(line, true, expected)) break;
  }
  fuzzPaletteReader(readPaintNetColors, ".txt", data, size, &expected);
  return 0;
}
