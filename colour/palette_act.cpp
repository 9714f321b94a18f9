// ".act" colour tables and raw ".pal" files: red, green, blue triples
// without a header. An incomplete colour at the end is dropped. The 772-byte
// .act appends a big-endian colour count and a transparent index to the 768
// bytes of 256 colours.
#include <cstring>

#include "colour/palette_readers.h"

namespace {
constexpr int32_t kCountedSize = 772;
constexpr int32_t kCountAt = 768;
constexpr int32_t kRawBytes = 768;

int32_t copyTriples(const uint8_t* bytes, int32_t held, uint8_t* colors) {
  const int32_t kept = held < kMaxLoadedColors ? held : kMaxLoadedColors;
  std::memcpy(colors, bytes, static_cast<size_t>(3 * kept));
  return held;
}
}  // namespace

int32_t readActColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  if (!bytes || size < 3) return 0;
  // Behind the 256th colour nothing is a colour.
  int32_t held = (size < kRawBytes ? size : kRawBytes) / 3;
  if (size == kCountedSize) {
    const int32_t declared = bytes[kCountAt] << 8 | bytes[kCountAt + 1];
    // A count of 0 or above 256 is no count: such a file is read raw.
    if (declared >= 1 && declared <= 256) held = declared;
  }
  return copyTriples(bytes, held, colors);
}

int32_t readRawRgbColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  if (!bytes || size < 3 || size > kRawBytes || size % 3 != 0) return 0;
  return copyTriples(bytes, size / 3, colors);
}
