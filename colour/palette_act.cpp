// ".act" colour tables: raw red, green, blue triples without a header. Only
// the first 255 colours count, and an incomplete colour at the end is
// dropped. The 772-byte form appends a big-endian colour count and a
// transparent index to the 768 bytes of 256 colours.
#include <cstring>

#include "colour/palette_readers.h"

namespace {
constexpr int32_t kCountedSize = 772;
constexpr int32_t kCountAt = 768;
}  // namespace

int32_t readActColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  if (!bytes || size < 3) return 0;
  int32_t count = (size < kPaletteBytes ? size : kPaletteBytes) / 3;
  if (size == kCountedSize) {
    const int32_t declared = bytes[kCountAt] << 8 | bytes[kCountAt + 1];
    // A count of 0 or above 256 is no count: such a file is read raw.
    if (declared >= 1 && declared <= 256)
      count = declared < kMaxLoadedColors ? declared : kMaxLoadedColors;
  }
  std::memcpy(colors, bytes, static_cast<size_t>(3 * count));
  return count;
}
