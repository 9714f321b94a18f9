#ifndef PATCHWERK_FUZZ_PALETTE_IMAGE_FUZZ_H
#define PATCHWERK_FUZZ_PALETTE_IMAGE_FUZZ_H
// The palette-image targets (PNG, BMP): the decoded image must be of a
// sane size with its rows inside it, and the table must be the image's
// distinct colours in reading order, counted here with a flag per colour.
#include <vector>

#include "colour/image_decode.h"
#include "fuzz/palette_fuzz.h"

inline void fuzzPaletteImage(const char* extension, const uint8_t* data, size_t size) {
  std::string expected;
  DecodedImage image{};
  if (decodeImage(data, static_cast<int32_t>(size), image)) {
    FUZZ_CHECK(image.width > 0 && image.height > 0 && image.rgb);
    FUZZ_CHECK(static_cast<int64_t>(image.width) * image.height <= kMaxDecodedPixels);
    FUZZ_CHECK(image.rows >= 1 && image.rows <= image.height);
    // One flag per colour: a run-length coded BMP of a few bytes may hold
    // millions of pixels.
    std::vector<bool> seen(1 << 24);
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.rows);
    for (size_t i = 0; i < pixels && expected.size() < 3 * kMaxLoadedColors; ++i) {
      const uint8_t* p = image.rgb + 3 * i;
      if (i > 0 && std::memcmp(p, p - 3, 3) == 0) continue;
      const uint32_t key = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
      if (seen[key]) continue;
      seen[key] = true;
      expected.append(reinterpret_cast<const char*>(p), 3);
    }
    freeDecodedImage(image);
  } else {
    FUZZ_CHECK(image.rgb == nullptr);
  }
  fuzzPaletteReader(readImageColors, extension, data, size, &expected);
}

#endif
