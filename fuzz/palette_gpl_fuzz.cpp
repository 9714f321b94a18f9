// A GIMP ".gpl" colour table of any bytes (see palette_fuzz.h).
#include "fuzz/palette_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = fuzzTextLines(data, size);
  std::string expected;
  if (!lines.empty() && lines[0] == "GIMP Palette") {
    for (size_t i = 1; i < lines.size() && expected.size() < 3 * kMaxLoadedColors; ++i) {
      const std::string& line = lines[i];
      if (line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 ||
          line.rfind("Columns:", 0) == 0 || line.rfind("Channels:", 0) == 0)
        continue;
      if (!fuzzDecimalRow(line, expected)) break;
    }
  }
  fuzzPaletteReader(readGplColors, ".gpl", data, size, &expected);
  return 0;
}
