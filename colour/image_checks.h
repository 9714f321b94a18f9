#ifndef PATCHWERK_COLOUR_IMAGE_CHECKS_H
#define PATCHWERK_COLOUR_IMAGE_CHECKS_H
// What both image codecs' BMP results are held to, so that a damaged file
// never gives colours it does not hold: a codec may read zeros past the end
// of a file, or take the colour of an index beyond the file's palette from a
// table of its own.
#include <cstdint>

struct DecodedImage;

// The rows from the top that the file really holds: the pixel data starts at
// the header's offset, each row padded to 4 bytes; a bottom-up file keeps its
// top rows last, so a cut one holds none.
int32_t bmpRowsInFile(const uint8_t* bytes, int32_t size, int32_t width, int32_t height);
// For a decoded BMP: its rows cut to those the file holds and, for an indexed
// one, to those before the first pixel whose index has no palette entry in the
// file; the rows behind are zeroed. false, with the image freed, when no row
// is left. Other images are left as they are (true).
bool keepRowsOfTheFile(const uint8_t* bytes, int32_t size, DecodedImage& image);

#endif
