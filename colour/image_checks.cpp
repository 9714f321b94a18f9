#include "colour/image_checks.h"

#include <cstring>

#include "colour/image_decode.h"

namespace {

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | p[1] << 8; }

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

constexpr uint32_t kFileHeader = 14;

bool isRunLength(uint32_t compression) { return compression == 1 || compression == 2; }

struct BmpHeader {
  uint32_t offset;      // of the pixel data
  uint32_t headerSize;  // 12 for the old core header
  uint32_t bits;
  uint32_t compression;  // 0: none
  bool topDown;
};

bool readBmpHeader(const uint8_t* bytes, int32_t size, BmpHeader& header) {
  DibFacts facts;
  if (!bytes || size < static_cast<int32_t>(kFileHeader) || bytes[0] != 'B' || bytes[1] != 'M' ||
      !readDibHeader(bytes + kFileHeader, static_cast<size_t>(size) - kFileHeader, facts))
    return false;
  header =
      BmpHeader{le32(bytes + 10), facts.headerSize, facts.bits, facts.compression, facts.topDown};
  return true;
}

int64_t strideOf(const BmpHeader& header, int32_t width) {
  return (static_cast<int64_t>(width) * header.bits + 31) / 32 * 4;
}

// The rows from the top up to the first pixel whose index has no palette
// entry in the file (the entries lie between the header and the pixels),
// their pixels coloured from those entries: a codec may take colours from a
// table of its own (stb_image reads no palette of an old core header).
// Compressed indices are not followed: such a file needs a whole palette.
int32_t rowsWithTheirColours(const BmpHeader& header, const uint8_t* bytes, DecodedImage& image,
                             int32_t rows) {
  const uint64_t entry = header.headerSize == 12 ? 3 : 4;
  const uint64_t first = 14 + static_cast<uint64_t>(header.headerSize);
  const uint64_t entries = header.offset > first ? (header.offset - first) / entry : 0;
  if (header.compression != 0) return entries >= (1u << header.bits) ? rows : 0;
  const int32_t width = image.width;
  const int64_t stride = strideOf(header, width);
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t fileRow = header.topDown ? y : image.height - 1 - y;
    const uint8_t* row = bytes + header.offset + stride * fileRow;
    uint8_t* out = image.rgb + 3 * static_cast<size_t>(width) * y;
    for (int32_t x = 0; x < width; ++x, out += 3) {
      const uint32_t bit = static_cast<uint32_t>(x) * header.bits;
      const uint32_t index =
          (row[bit / 8] >> (8 - header.bits - bit % 8)) & ((1u << header.bits) - 1);
      if (index >= entries) return y;
      const uint8_t* bgr = bytes + first + entry * index;
      out[0] = bgr[2];
      out[1] = bgr[1];
      out[2] = bgr[0];
    }
  }
  return rows;
}

}  // namespace

bool readDibHeader(const uint8_t* dib, size_t size, DibFacts& facts) {
  facts = DibFacts{};
  if (!dib || size < 12) return false;
  const uint32_t headerSize = le32(dib);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0, imageSize = 0, used = 0;
  if (headerSize == 12) {
    width = le16(dib + 4);
    height = le16(dib + 6);
    bits = le16(dib + 10);
  } else {
    if (headerSize < 40 || headerSize > 124 || size < headerSize) return false;
    width = static_cast<int32_t>(le32(dib + 4));
    height = static_cast<int32_t>(le32(dib + 8));
    bits = le16(dib + 14);
    compression = le32(dib + 16);
    imageSize = le32(dib + 20);
    used = le32(dib + 32);
  }
  // -INT32_MIN has no 32-bit value.
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const bool masks = compression == 3 || compression == 6;
  if (compression > 3 && compression != 6) return false;
  if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
      (masks && bits != 16 && bits != 32))
    return false;
  // Run lengths go bottom-up only.
  if (isRunLength(compression) && height < 0) return false;
  facts.headerSize = headerSize;
  facts.width = static_cast<int32_t>(width);
  facts.topDown = height < 0;
  facts.height = static_cast<int32_t>(height < 0 ? -height : height);
  facts.bits = bits;
  facts.compression = compression;
  // The masks of the 40-byte header follow it; later headers hold them.
  facts.tableOffset = headerSize + (headerSize == 40 && masks ? (compression == 6 ? 16 : 12) : 0);
  if (bits <= 8 && used > (1u << bits)) return false;
  facts.tableEntries = bits <= 8 && used == 0 ? (1u << bits) : used;
  facts.pixelOffset = facts.tableOffset + facts.tableEntries * (headerSize == 12 ? 3 : 4);
  const uint64_t stride = (static_cast<uint64_t>(facts.width) * bits + 31) / 32 * 4;
  facts.pixelBytes =
      isRunLength(compression) ? imageSize : stride * static_cast<uint64_t>(facts.height);
  return true;
}

bool packedDibFits(const uint8_t* dib, size_t size, DibFacts& facts) {
  if (!readDibHeader(dib, size, facts)) return false;
  return facts.pixelBytes > 0 && facts.pixelOffset <= size &&
         facts.pixelBytes <= size - facts.pixelOffset;
}

bool bmpHeaderFits(const uint8_t* bytes, int32_t size) {
  DibFacts facts;
  if (!bytes || size < static_cast<int32_t>(kFileHeader) || bytes[0] != 'B' || bytes[1] != 'M' ||
      !readDibHeader(bytes + kFileHeader, static_cast<size_t>(size) - kFileHeader, facts))
    return false;
  const uint64_t offset = le32(bytes + 10);
  const uint64_t end = static_cast<uint64_t>(size);
  // An indexed file's colour table may be shorter than the header counts
  // (its pixels then show which entries are missing); any other's lies
  // before the pixels.
  const uint64_t tableStart = kFileHeader + facts.tableOffset;
  if (offset < tableStart || offset >= end) return false;
  if (facts.bits > 8 && kFileHeader + facts.pixelOffset > offset) return false;
  return !isRunLength(facts.compression) ||
         (facts.pixelBytes > 0 && facts.pixelBytes <= end - offset);
}

bool countPngChunk(PngChunkCount& count, uint32_t length, const uint8_t* type) {
  ++count.chunks;
  if (type[0] & 0x20) {
    ++count.ancillary;
    count.ancillaryBytes += length;
  }
  return count.chunks <= kMaxPngChunks && count.ancillary <= kMaxPngAncillaryChunks &&
         count.ancillaryBytes <= kMaxPngAncillaryBytes;
}

bool pngChunksWithinLimits(const uint8_t* bytes, int32_t size) {
  PngChunkCount count;
  for (int64_t at = 8; at + 8 <= size;) {
    const uint32_t length = be32(bytes + at);
    if (!countPngChunk(count, length, bytes + at + 4)) return false;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
    at += 12 + static_cast<int64_t>(length);
  }
  return true;
}

bool imageBytesFit(const uint8_t* bytes, int32_t size) {
  return bytes[0] == 'B' ? bmpHeaderFits(bytes, size) : pngChunksWithinLimits(bytes, size);
}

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
    rows = rowsWithTheirColours(header, bytes, image, rows);
  if (rows == 0) {
    freeDecodedImage(image);
    return false;
  }
  const size_t rowBytes = 3 * static_cast<size_t>(image.width);
  std::memset(image.rgb + rowBytes * rows, 0, rowBytes * (image.height - rows));
  image.rows = rows;
  return true;
}
