#ifndef PATCHWERK_FUZZ_PALETTE_IMAGE_FUZZ_H
#define PATCHWERK_FUZZ_PALETTE_IMAGE_FUZZ_H
// The palette-image targets (PNG, BMP): the decoded image must be of a
// sane size with its rows inside it, and the table must be the image's
// distinct colours in reading order, counted here with a std::set.
#include <set>

#include "colour/image_decode.h"
#include "fuzz/palette_fuzz.h"

inline void fuzzPaletteImage(const char* extension, const uint8_t* data, size_t size) {
  std::string expected;
  DecodedImage image{};
  if (decodeImage(data, static_cast<int32_t>(size), image)) {
    FUZZ_CHECK(image.width > 0 && image.height > 0 && image.rgb);
    FUZZ_CHECK(static_cast<int64_t>(image.width) * image.height <= kMaxDecodedPixels);
    FUZZ_CHECK(image.rows >= 1 && image.rows <= image.height);
    std::set<std::string> seen;
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.rows);
    for (size_t i = 0; i < pixels && seen.size() < kMaxLoadedColors; ++i) {
      const std::string rgb(reinterpret_cast<const char*>(image.rgb) + 3 * i, 3);
      if (seen.insert(rgb).second) expected += rgb;
    }
    freeDecodedImage(image);
  } else {
    FUZZ_CHECK(image.rgb == nullptr);
  }
  fuzzPaletteReader(readImageColors, extension, data, size, &expected);
}

#endif
