// A palette image of any bytes, as a ".bmp" (see palette_image_fuzz.h).
#include "fuzz/palette_image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzPaletteImage(".bmp", data, size);
  return 0;
}
