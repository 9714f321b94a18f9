// RIFF ".pal" colour tables: "RIFF", a little-endian size, "PAL ", then
// chunks of a four-character id, a little-endian size and the data, padded
// to an even length. The "data" chunk holds a 16-bit version, a 16-bit count
// and count entries of red, green, blue and a flags byte (ignored).
#include <cstring>

#include "colour/byte_order.h"
#include "colour/palette_readers.h"

namespace {
constexpr int32_t kRiffHeader = 12;
constexpr int32_t kChunkHeader = 8;
}  // namespace

int32_t readRiffColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  if (!bytes || size < kRiffHeader || std::memcmp(bytes, "RIFF", 4) != 0 ||
      std::memcmp(bytes + 8, "PAL ", 4) != 0)
    return 0;
  // Chunk by chunk to the "data" chunk; the file's own size bounds the walk,
  // whatever the sizes in it claim.
  int64_t at = kRiffHeader;
  while (at + kChunkHeader <= size) {
    const uint8_t* chunk = bytes + at;
    const int64_t chunkSize = littleEndian32(chunk + 4);
    const int64_t body = at + kChunkHeader;
    if (std::memcmp(chunk, "data", 4) == 0) {
      const int64_t end = body + chunkSize < size ? body + chunkSize : size;
      if (end - body < 4) return 0;
      const int32_t declared = bytes[body + 2] | bytes[body + 3] << 8;
      int64_t held = (end - body - 4) / 4;
      if (held > declared) held = declared;
      for (int32_t k = 0; k < held; ++k) keepColor(colors, k, bytes + body + 4 + 4 * k);
      return static_cast<int32_t>(held);
    }
    at = body + chunkSize + (chunkSize & 1);
  }
  return 0;
}
