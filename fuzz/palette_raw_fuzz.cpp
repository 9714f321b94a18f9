// A raw ".pal" of RGB triples of any bytes (see palette_fuzz.h): 3 to 768
// bytes, a multiple of 3, are that many colours; anything else is none.
#include "fuzz/palette_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string expected;
  if (size >= 3 && size <= 768 && size % 3 == 0)
    expected.assign(reinterpret_cast<const char*>(data), std::min<size_t>(size, 765));
  fuzzPaletteReader(readRawRgbColors, ".pal", data, size, &expected);
  return 0;
}
