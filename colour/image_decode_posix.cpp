// The native image codec: PNG through libpng, BMP through stb_image (both
// Debian libraries), held to what the file holds (colour/image_checks.h). libpng is driven row by
// row, so a PNG damaged in its pixel data still gives the rows above the damage (for an interlaced
// one, where rows complete only in the last pass, nothing).
#include <png.h>
#include <stb/stb_image.h>

#include <climits>
#include <csetjmp>
#include <cstring>

#include "colour/image_checks.h"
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

bool decodeBmp(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  int w = 0, h = 0, components = 0;
  if (!stbi_info_from_memory(bytes, size, &w, &h, &components)) return false;
  // stb_image's info keeps the sign of a top-down file's height (INT_MIN,
  // which has no positive one, the header check has refused).
  if (h < 0 && h != INT_MIN) h = -h;
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxDecodedPixels) return false;
  const int32_t rows = bmpRowsInFile(bytes, size, w, h);
  if (rows == 0) return false;
  stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &components, 3);
  if (!pixels) return false;
  auto* rgb = static_cast<uint8_t*>(allocBlock(3 * w * h));
  if (rgb) std::memcpy(rgb, pixels, 3 * static_cast<size_t>(w) * rows);
  stbi_image_free(pixels);
  if (!rgb) return false;
  // The file's pixel data and palette bound what stb_image made of it.
  image = DecodedImage{w, h, rows, rgb};
  return keepRowsOfTheFile(bytes, size, image);
}

}  // namespace

bool decodeImage(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  image = DecodedImage{};
  if (!looksLikeImage(bytes, size) || !imageBytesFit(bytes, size)) return false;
  if (bytes[0] == 'B') return decodeBmp(bytes, size, image);
  return decodePng(bytes, size, image);
}
