#ifndef PATCHWERK_COLOUR_BMP_RLE_H
#define PATCHWERK_COLOUR_BMP_RLE_H
// Run-length coded BMPs (RLE8 of 8-bit and RLE4 of 4-bit images), which the
// native codec's library does not read. Such a file is bottom-up, so a cut
// or damaged one holds no top row: it decodes whole or not at all. Pixels
// that a delta or an early line end skips take the palette's first colour.
#include <cstdint>

struct DecodedImage;

// A BMP whose info header names RLE8 or RLE4.
bool isRleBmp(const uint8_t* bytes, int32_t size);
// true with image filled (release it with freeDecodedImage); false when the
// file is damaged: a stream cut short, a run beyond the image, an index
// beyond the file's palette.
bool decodeRleBmp(const uint8_t* bytes, int32_t size, DecodedImage& image);

#endif
