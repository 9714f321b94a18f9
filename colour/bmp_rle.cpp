#include "colour/bmp_rle.h"

#include <cstring>

#include "colour/byte_order.h"
#include "colour/image_decode.h"
#include "support/memory.h"

namespace {
constexpr int32_t kFileHeader = 14;
constexpr int32_t kInfoHeader = 40;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;

struct Header {
  int32_t width;
  int32_t height;
  uint32_t bits;
  int64_t palette;  // offset of the first entry
  int32_t entries;  // entries the file holds
  int64_t pixels;
};

bool readHeader(const uint8_t* bytes, int32_t size, Header& h) {
  if (!bytes || size < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M')
    return false;
  const uint32_t infoSize = littleEndian32(bytes + 14);
  const uint32_t compression = littleEndian32(bytes + 30);
  h.bits = littleEndian16(bytes + 28);
  if (infoSize < kInfoHeader || infoSize > static_cast<uint32_t>(size)) return false;
  if (!((compression == kRle8 && h.bits == 8) || (compression == kRle4 && h.bits == 4)))
    return false;
  h.width = static_cast<int32_t>(littleEndian32(bytes + 18));
  h.height = static_cast<int32_t>(littleEndian32(bytes + 22));
  h.pixels = littleEndian32(bytes + 10);
  h.palette = kFileHeader + static_cast<int64_t>(infoSize);
  uint32_t used = littleEndian32(bytes + 46);
  const uint32_t most = 1u << h.bits;
  if (used == 0 || used > most) used = most;
  // Only the entries the file holds before its pixels count.
  const int64_t room = (h.pixels < size ? h.pixels : size) - h.palette;
  const int64_t held = room > 0 ? room / 4 : 0;
  h.entries = static_cast<int32_t>(held < used ? held : used);
  return true;
}
}  // namespace

bool isRleBmp(const uint8_t* bytes, int32_t size) {
  Header h;
  return readHeader(bytes, size, h);
}

bool decodeRleBmp(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  image = DecodedImage{};
  Header h;
  // A negative height (top-down) has no run-length form.
  if (!readHeader(bytes, size, h) || h.width <= 0 || h.height <= 0 ||
      static_cast<int64_t>(h.width) * h.height > kMaxDecodedPixels || h.entries == 0 ||
      h.pixels >= size)
    return false;
  const int64_t pixels = static_cast<int64_t>(h.width) * h.height;
  uint8_t palette[256][3];  // red, green, blue of the entries the file holds
  for (int32_t k = 0; k < h.entries; ++k) {
    const uint8_t* entry = bytes + h.palette + 4 * k;  // blue, green, red, unused
    palette[k][0] = entry[2];
    palette[k][1] = entry[1];
    palette[k][2] = entry[0];
  }
  auto* rgb = static_cast<uint8_t*>(allocBlock(3 * pixels));
  if (!rgb) return false;
  // The first colour everywhere, doubled up: a few bytes of runs may stand
  // for millions of pixels, most of them skipped.
  std::memcpy(rgb, palette[0], 3);
  for (int64_t filled = 3; filled < 3 * pixels; filled *= 2)
    std::memcpy(rgb + filled, rgb,
                static_cast<size_t>(filled < 3 * pixels - filled ? filled : 3 * pixels - filled));
  const uint8_t* p = bytes + h.pixels;
  const uint8_t* end = bytes + size;
  int32_t x = 0, y = 0;  // y counts rows from the bottom
  bool whole = false;
  const bool four = h.bits == 4;
  // One pixel of the index `value`; false beyond the image.
  const auto put = [&](uint32_t value) {
    if (x >= h.width || y >= h.height || value >= static_cast<uint32_t>(h.entries)) return false;
    std::memcpy(rgb + 3 * (static_cast<int64_t>(h.height - 1 - y) * h.width + x), palette[value],
                3);
    ++x;
    return true;
  };
  bool ok = true;
  while (ok && end - p >= 2) {
    const uint32_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {  // a run of count pixels
      for (uint32_t i = 0; ok && i < count; ++i)
        ok = put(four ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      whole = true;
      break;
    } else if (value == 2) {  // delta: right and up
      if (end - p < 2) break;
      x += p[0];
      y += p[1];
      p += 2;
      ok = x <= h.width && y <= h.height;
    } else {  // absolute: `value` pixels, padded to a 16-bit boundary
      const int64_t length = four ? (value + 1) / 2 : value;
      const int64_t padded = length + (length & 1);
      if (end - p < padded) break;
      for (uint32_t i = 0; ok && i < value; ++i)
        ok = put(four ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
      p += padded;
    }
  }
  if (!ok || !whole) {
    freeBlock(rgb);
    return false;
  }
  image = DecodedImage{h.width, h.height, h.height, rgb};
  return true;
}
