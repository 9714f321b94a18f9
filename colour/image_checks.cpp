#include "colour/image_checks.h"

#include <cstring>

#include "colour/image_decode.h"

namespace {

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct BmpHeader {
  uint32_t offset;      // of the pixel data
  uint32_t headerSize;  // 12 for the old core header
  uint32_t bits;
  uint32_t compression;  // 0: none
  bool topDown;
};

bool readBmpHeader(const uint8_t* bytes, int32_t size, BmpHeader& header) {
  if (!bytes || size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  header.offset = le32(bytes + 10);
  header.headerSize = le32(bytes + 14);
  header.topDown = false;
  header.compression = 0;
  if (header.headerSize == 12) {
    header.bits = bytes[24] | bytes[25] << 8;
    return true;
  }
  if (size < 34) return false;
  header.topDown = static_cast<int32_t>(le32(bytes + 22)) < 0;
  header.bits = bytes[28] | bytes[29] << 8;
  header.compression = le32(bytes + 30);
  return true;
}

int64_t strideOf(const BmpHeader& header, int32_t width) {
  return (static_cast<int64_t>(width) * header.bits + 31) / 32 * 4;
}

// The rows from the top up to the first pixel whose index has no palette
// entry in the file (the entries lie between the header and the pixels).
// Compressed indices are not followed: such a file needs a whole palette.
int32_t rowsWithTheirColours(const BmpHeader& header, const uint8_t* bytes, int32_t width,
                             int32_t height, int32_t rows) {
  const uint64_t entry = header.headerSize == 12 ? 3 : 4;
  const uint64_t first = 14 + static_cast<uint64_t>(header.headerSize);
  const uint64_t entries = header.offset > first ? (header.offset - first) / entry : 0;
  if (entries >= (1u << header.bits)) return rows;
  if (header.compression != 0) return 0;
  const int64_t stride = strideOf(header, width);
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t fileRow = header.topDown ? y : height - 1 - y;
    const uint8_t* row = bytes + header.offset + stride * fileRow;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t bit = static_cast<uint32_t>(x) * header.bits;
      const uint32_t index =
          (row[bit / 8] >> (8 - header.bits - bit % 8)) & ((1u << header.bits) - 1);
      if (index >= entries) return y;
    }
  }
  return rows;
}

}  // namespace

int32_t bmpRowsInFile(const uint8_t* bytes, int32_t size, int32_t width, int32_t height) {
  BmpHeader header;
  if (!readBmpHeader(bytes, size, header)) return 0;
  const int64_t stride = strideOf(header, width);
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
  if (rows > 0 && header.bits > 0 && header.bits <= 8 && (header.bits & (header.bits - 1)) == 0)
    rows = rowsWithTheirColours(header, bytes, image.width, image.height, rows);
  if (rows == 0) {
    freeDecodedImage(image);
    return false;
  }
  const size_t rowBytes = 3 * static_cast<size_t>(image.width);
  std::memset(image.rgb + rowBytes * rows, 0, rowBytes * (image.height - rows));
  image.rows = rows;
  return true;
}
