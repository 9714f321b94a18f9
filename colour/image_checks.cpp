#include "colour/image_checks.h"

#include <cstring>

#include "colour/image_decode.h"
#include "support/memory.h"

namespace {

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct BmpHeader {
  uint32_t offset;      // of the pixel data
  uint32_t headerSize;  // 12 for the old core header
  uint32_t bits;
  bool topDown;
};

bool readBmpHeader(const uint8_t* bytes, int32_t size, BmpHeader& header) {
  if (!bytes || size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  header.offset = le32(bytes + 10);
  header.headerSize = le32(bytes + 14);
  header.topDown = false;
  if (header.headerSize == 12) {
    header.bits = bytes[24] | bytes[25] << 8;
    return true;
  }
  if (size < 30) return false;
  header.topDown = static_cast<int32_t>(le32(bytes + 22)) < 0;
  header.bits = bytes[28] | bytes[29] << 8;
  return true;
}

// The rows up to the first pixel whose colour is no entry between the header
// and the pixel data.
int32_t rowsOfFileColours(const BmpHeader& header, const uint8_t* bytes, int32_t size,
                          const uint8_t* rgb, int32_t width, int32_t rows) {
  auto* known = static_cast<uint8_t*>(allocBlock(1 << 21));  // one bit per colour
  if (!known) return 0;
  const uint64_t entry = header.headerSize == 12 ? 3 : 4;
  const uint64_t end = header.offset < static_cast<uint32_t>(size) ? header.offset : size;
  // The entries start behind the header, or behind the three bit masks that
  // may follow it: both alignments count.
  uint64_t start = 14 + static_cast<uint64_t>(header.headerSize);
  for (int k = 0; k < 2; ++k, start += 12) {
    for (uint64_t at = start; at + 3 <= end; at += entry) {
      const uint32_t key =
          static_cast<uint32_t>(bytes[at + 2]) << 16 | bytes[at + 1] << 8 | bytes[at];
      known[key >> 3] |= static_cast<uint8_t>(1u << (key & 7));
    }
  }
  int32_t good = rows;
  for (int64_t i = 0; i < static_cast<int64_t>(width) * rows && good == rows; ++i) {
    const uint8_t* p = rgb + 3 * i;
    const uint32_t key = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    if (!(known[key >> 3] & (1u << (key & 7)))) good = static_cast<int32_t>(i / width);
  }
  freeBlock(known);
  return good;
}

}  // namespace

int32_t bmpRowsInFile(const uint8_t* bytes, int32_t size, int32_t width, int32_t height) {
  BmpHeader header;
  if (!readBmpHeader(bytes, size, header)) return 0;
  const int64_t stride = (static_cast<int64_t>(width) * header.bits + 31) / 32 * 4;
  if (stride <= 0 || header.offset > static_cast<uint32_t>(size)) return 0;
  const int64_t rows = (size - static_cast<int64_t>(header.offset)) / stride;
  if (rows >= height) return height;
  return header.topDown ? static_cast<int32_t>(rows) : 0;
}

bool keepRowsOfTheFile(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  BmpHeader header;
  if (!readBmpHeader(bytes, size, header)) return true;  // no BMP: nothing to hold it to
  int32_t rows = bmpRowsInFile(bytes, size, image.width, image.height);
  if (rows > image.rows) rows = image.rows;
  if (rows > 0 && header.bits <= 8)
    rows = rowsOfFileColours(header, bytes, size, image.rgb, image.width, rows);
  if (rows == 0) {
    freeDecodedImage(image);
    return false;
  }
  const size_t rowBytes = 3 * static_cast<size_t>(image.width);
  std::memset(image.rgb + rowBytes * rows, 0, rowBytes * (image.height - rows));
  image.rows = rows;
  return true;
}
