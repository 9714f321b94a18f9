// A palette image of any bytes, as a ".png" (see palette_image_fuzz.h).
#include "fuzz/palette_image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzPaletteImage(".png", data, size);
  return 0;
}
