// A swatch ".aco" file of any bytes (see palette_fuzz.h): the reader's contract and the
// load through the drop-down.
#include "fuzz/palette_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzPaletteReader(readAcoColors, ".aco", data, size, nullptr);
  return 0;
}
