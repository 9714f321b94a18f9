#include "tools/patterns/png_write.h"

#include <png.h>

#include <csetjmp>

#include "tools/patterns/file_access.h"

namespace {
void quietWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void append(png_structp png, png_bytep data, size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void noFlush(png_structp) {}
}  // namespace

std::string pngBytes(const uint8_t* rgb, int32_t width, int32_t height) {
  std::string bytes;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool written = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, append, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(rgb + 3 * static_cast<size_t>(width) * y));
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  if (!written) bytes.clear();
  return bytes;
}

bool writePng(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height) {
  const std::string bytes = pngBytes(rgb, width, height);
  return !bytes.empty() && replaceFile(path, bytes);
}
