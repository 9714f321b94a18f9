#ifndef PATCHWERK_COLOUR_IMAGE_CHECKS_H
#define PATCHWERK_COLOUR_IMAGE_CHECKS_H
// What image bytes are held to before and after a codec sees them. Before:
// every offset and size of a BMP's or a packed DIB's header lies within the
// bytes at hand, and a PNG has no more chunks than a codec goes through
// quickly. After: a BMP's result holds only what the file holds, since a
// codec may read zeros past the end of a file, or take the colour of an index
// beyond the file's palette from a table of its own.
#include <cstddef>
#include <cstdint>

struct DecodedImage;

// What the header of a packed DIB (a BMP file behind its first 14 bytes, or
// a clipboard's CF_DIB) says.
struct DibFacts {
  uint32_t headerSize;  // 12 for the old core header, 40 and up otherwise
  int32_t width;
  int32_t height;  // without the sign of a top-down image
  bool topDown;
  uint32_t bits;
  uint32_t compression;   // 0: none, 1 and 2: run lengths, 3 and 6: bit masks
  uint64_t tableOffset;   // of the colour table, from the header's start
  uint64_t tableEntries;  // as the header counts them
  uint64_t pixelOffset;   // where a packed DIB's pixels start: behind masks and table
  uint64_t pixelBytes;    // what the header says the pixels take
};

// false when the header does not fit into `size` bytes or says what no
// decoder should be given: no width, no height or INT_MIN, a depth or a
// compression that is not a BMP's.
bool readDibHeader(const uint8_t* dib, size_t size, DibFacts& facts);
// A packed DIB whose header, colour table and pixels all lie within `size`
// bytes (its facts set); false for anything short.
bool packedDibFits(const uint8_t* dib, size_t size, DibFacts& facts);
// A BMP file whose header, colour table and pixel offset lie within its
// bytes, and a compressed one's pixels too. An uncompressed one may be cut
// inside its pixels: the rows it holds count.
bool bmpHeaderFits(const uint8_t* bytes, int32_t size);

// PNG chunks a codec goes through before the pixels: at most this many in all,
// and of the ancillary ones (a small first letter) this many and bytes.
constexpr int64_t kMaxPngChunks = 1 << 16;
constexpr int64_t kMaxPngAncillaryChunks = 1000;
constexpr int64_t kMaxPngAncillaryBytes = 8 << 20;
struct PngChunkCount {
  int64_t chunks = 0;
  int64_t ancillary = 0;
  int64_t ancillaryBytes = 0;
};
// Counts one chunk; false once a limit is passed.
bool countPngChunk(PngChunkCount& count, uint32_t length, const uint8_t* type);
// Every chunk of a PNG in memory, up to IEND or the first that runs past the
// end (a cut file: the codec tells what is left); false when a limit is passed.
bool pngChunksWithinLimits(const uint8_t* bytes, int32_t size);

// For the bytes of a PNG or BMP (looksLikeImage): whether a codec may be
// given them, by the two checks above.
bool imageBytesFit(const uint8_t* bytes, int32_t size);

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
