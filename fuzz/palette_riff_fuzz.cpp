// A RIFF ".pal" colour table of any bytes (see palette_fuzz.h).
#include "fuzz/palette_fuzz.h"

namespace {
uint64_t le(const std::string& s, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  std::string expected;
  if (size >= 12 && file.compare(0, 4, "RIFF") == 0 && file.compare(8, 4, "PAL ") == 0) {
    uint64_t at = 12;
    while (at + 8 <= size) {
      const uint64_t length = le(file, at + 4, 4);
      if (file.compare(at, 4, "data") == 0) {
        const uint64_t body = at + 8;
        const uint64_t end = std::min<uint64_t>(body + length, size);
        if (end >= body + 4) {
          const uint64_t count = std::min<uint64_t>({le(file, body + 2, 2), (end - body - 4) / 4,
                                                     static_cast<uint64_t>(kMaxLoadedColors)});
          for (uint64_t k = 0; k < count; ++k) expected += file.substr(body + 4 + 4 * k, 3);
        }
        break;
      }
      at += 8 + length + (length & 1);
    }
  }
  // The .pal extension with other bytes goes to the JASC reader.
  const bool riff = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
  fuzzPaletteReader(readRiffColors, riff ? ".pal" : "", data, size, &expected);
  return 0;
}
