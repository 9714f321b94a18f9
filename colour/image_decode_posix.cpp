// The native image codec: PNG through libpng, BMP through stb_image (both
// Debian libraries). libpng is driven row by row, so a PNG damaged in its
// pixel data still gives the rows above the damage (for an interlaced one,
// where rows complete only in the last pass, nothing).
#include <png.h>
#include <stb/stb_image.h>

#include <csetjmp>
#include <cstring>

#include "colour/image_decode.h"
#include "support/memory.h"

namespace {

struct MemoryReader {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};

void readFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > reader->size - reader->at) png_error(png, "truncated");
  std::memcpy(out, reader->bytes + reader->at, n);
  reader->at += n;
}

// Errors and warnings are not printed: the caller says what went wrong.
void quietWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool decodePng(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{bytes, static_cast<size_t>(size), 0};
  // Kept in memory across the jump back from a libpng error.
  volatile int32_t rows = 0;
  uint8_t* volatile rgb = nullptr;
  volatile int32_t width = 0;
  volatile int32_t height = 0;

  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, readFromMemory);
    png_set_user_limits(png, 1 << 16, 1 << 16);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || static_cast<int64_t>(w) * h > kMaxDecodedPixels)
      png_error(png, "too large");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != 3 * static_cast<size_t>(w)) png_error(png, "not RGB");
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    rgb = static_cast<uint8_t*>(allocBlock(3 * width * height));
    if (!rgb) png_error(png, "no memory");
    for (int pass = 0; pass < passes; ++pass) {
      for (int32_t y = 0; y < height; ++y) {
        png_read_row(png, rgb + 3 * static_cast<size_t>(width) * y, nullptr);
        if (pass == passes - 1) rows = y + 1;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (rows == 0) {
    freeBlock(rgb);
    return false;
  }
  // Rows after the damage may hold parts of earlier passes: they go.
  if (rows < height)
    std::memset(rgb + 3 * static_cast<size_t>(width) * rows, 0,
                3 * static_cast<size_t>(width) * (height - rows));
  image.width = width;
  image.height = height;
  image.rows = rows;
  image.rgb = rgb;
  return true;
}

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
  if (size < 26) return false;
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

// stb_image reads zeros past the end of a file, which would make up black
// pixels. The rows really in the file, from the top, are counted here from
// the header: the pixel data starts at its offset, each row padded to 4 bytes;
// a bottom-up file keeps its top rows last, so a cut one gives none.
int32_t bmpRowsInFile(const BmpHeader& header, int32_t size, int32_t width, int32_t height) {
  const int64_t stride = (static_cast<int64_t>(width) * header.bits + 31) / 32 * 4;
  if (stride <= 0 || header.offset > static_cast<uint32_t>(size)) return 0;
  const int64_t rows = (size - static_cast<int64_t>(header.offset)) / stride;
  if (rows >= height) return height;
  return header.topDown ? static_cast<int32_t>(rows) : 0;
}

// stb_image takes the colours of an indexed image from a table of 256 that
// holds only the entries the file has: an index beyond them gives whatever
// the table held before. Rows up to the first pixel whose colour is no entry
// between the header and the pixel data count; the others are damage.
int32_t rowsOfFileColours(const BmpHeader& header, const uint8_t* bytes, int32_t size,
                          const uint8_t* rgb, int32_t width, int32_t rows) {
  auto* known = static_cast<uint8_t*>(allocBlock(1 << 21));  // one bit per colour
  if (!known) return 0;
  const uint32_t entry = header.headerSize == 12 ? 3 : 4;
  const uint64_t end = header.offset < static_cast<uint32_t>(size) ? header.offset : size;
  // The entries start behind the header, or behind the three bit masks that
  // may follow it: both alignments count.
  for (uint64_t start = 14 + static_cast<uint64_t>(header.headerSize), k = 0; k < 2;
       ++k, start += 12) {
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

bool decodeBmp(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  int w = 0, h = 0, components = 0;
  if (!stbi_info_from_memory(bytes, size, &w, &h, &components)) return false;
  if (h < 0) h = -h;  // stb_image's info keeps the sign of a top-down file's height
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxDecodedPixels) return false;
  BmpHeader header;
  if (!readBmpHeader(bytes, size, header)) return false;
  int32_t rows = bmpRowsInFile(header, size, w, h);
  if (rows == 0) return false;
  stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &components, 3);
  if (!pixels) return false;
  auto* rgb = static_cast<uint8_t*>(allocBlock(3 * w * h));
  if (rgb) std::memcpy(rgb, pixels, 3 * static_cast<size_t>(w) * rows);
  stbi_image_free(pixels);
  if (!rgb) return false;
  if (header.bits <= 8) {
    rows = rowsOfFileColours(header, bytes, size, rgb, w, rows);
    std::memset(rgb + 3 * static_cast<size_t>(w) * rows, 0,
                3 * static_cast<size_t>(w) * (h - rows));
    if (rows == 0) {
      freeBlock(rgb);
      return false;
    }
  }
  image.width = w;
  image.height = h;
  image.rows = rows;
  image.rgb = rgb;
  return true;
}

}  // namespace

bool decodeImage(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  image = DecodedImage{};
  if (!looksLikeImage(bytes, size)) return false;
  if (bytes[0] == 'B') return decodeBmp(bytes, size, image);
  return decodePng(bytes, size, image);
}
