#ifndef PATCHWERK_COLOUR_IMAGE_DECODE_H
#define PATCHWERK_COLOUR_IMAGE_DECODE_H
// PNG and BMP images as red, green, blue pixels, top row first, through the
// platform's codec: GDI+ in the plug-in (colour/win32/image_decode.cpp),
// libpng and stb_image natively (colour/image_decode_posix.cpp). Alpha is
// dropped. A damaged image gives the rows decoded before the damage where the
// codec tells them apart, otherwise nothing.
#include <cstdint>

struct DecodedImage {
  int32_t width;
  int32_t height;
  int32_t rows;  // complete rows from the top; height when the image was whole
  uint8_t* rgb;  // width * height * 3 bytes (a memory block); rows behind `rows` zero
};

// Larger images are refused before anything is allocated.
constexpr int64_t kMaxDecodedPixels = 1 << 24;

// A PNG signature or a BMP's "BM".
bool looksLikeImage(const uint8_t* bytes, int32_t size);
// true when at least one row could be decoded; image.rgb is then to be
// released with freeDecodedImage. On false the image holds nothing.
bool decodeImage(const uint8_t* bytes, int32_t size, DecodedImage& image);
void freeDecodedImage(DecodedImage& image);

#endif
