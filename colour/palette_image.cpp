// Palette images: the distinct colours of a PNG or BMP in reading order,
// left to right and top to bottom: all of them counted, as many as fit into
// a table kept.
#include <cstring>

#include "colour/bmp_rle.h"
#include "colour/image_checks.h"
#include "colour/image_decode.h"
#include "colour/palette_readers.h"
#include "support/memory.h"

bool looksLikeImage(const uint8_t* bytes, int32_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!bytes) return false;
  if (size >= 8 && std::memcmp(bytes, kPng, 8) == 0) return true;
  return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

void freeDecodedImage(DecodedImage& image) {
  freeBlock(image.rgb);
  image = DecodedImage{};
}

int32_t distinctColors(const uint8_t* rgb, int32_t pixels, uint8_t* colors) {
  if (!rgb || pixels <= 0) return 0;
  // One bit per possible colour: 2 MiB, the same for any image.
  auto* seen = static_cast<uint8_t*>(allocBlock(1 << 21));
  if (!seen) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgb + 3 * static_cast<int64_t>(i);
    // A pixel like the one before it is no new colour: runs go by quickly.
    if (i > 0 && p[0] == p[-3] && p[1] == p[-2] && p[2] == p[-1]) continue;
    const uint32_t key = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    const uint8_t bit = static_cast<uint8_t>(1u << (key & 7));
    if (seen[key >> 3] & bit) continue;
    seen[key >> 3] |= bit;
    keepColor(colors, count, p);
    ++count;
  }
  freeBlock(seen);
  return count;
}

int32_t readImageColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  DecodedImage image{};
  // Run-length coded BMPs by the one decoder of both builds, so that the
  // dialog and the tool read the same colours from them; held to the same
  // header checks as every image a codec is given.
  const bool decoded = isRleBmp(bytes, size)
                           ? imageBytesFit(bytes, size) && decodeRleBmp(bytes, size, image)
                           : decodeImage(bytes, size, image);
  if (!decoded) return 0;
  const int32_t count = distinctColors(image.rgb, image.width * image.rows, colors);
  freeDecodedImage(image);
  return count;
}
