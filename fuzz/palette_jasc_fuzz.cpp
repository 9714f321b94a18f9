// A JASC ".pal" colour table of any bytes (see palette_fuzz.h).
#include "fuzz/palette_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = fuzzTextLines(data, size);
  std::string expected;
  if (lines.size() >= 3 && lines[0] == "JASC-PAL" && lines[1] == "0100" && !lines[2].empty() &&
      lines[2].find_first_not_of("0123456789") == std::string::npos &&
      (lines[2].find_first_not_of('0') == std::string::npos ||
       lines[2].size() - lines[2].find_first_not_of('0') <= 5) &&
      std::stol(lines[2]) <= 65535) {
    const size_t wanted = std::min<size_t>(std::stoul(lines[2]), kMaxLoadedColors);
    for (size_t i = 3; i < lines.size() && expected.size() < 3 * wanted; ++i) {
      if (lines[i].empty()) continue;
      if (!fuzzDecimalRow(lines[i], expected)) break;
    }
  }
  // The .pal extension with RIFF bytes goes to the RIFF reader.
  const bool riff = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
  fuzzPaletteReader(readJascColors, riff ? "" : ".pal", data, size, &expected);
  return 0;
}
