#ifndef PATCHWERK_HOST_PNG_DECODE_H
#define PATCHWERK_HOST_PNG_DECODE_H
// The host's PNG decoder for the kinds that need no palette and no
// transparency chunk: grey, RGB and RGBA of 8 or 16 bits, not interlaced.
// It inflates straight into the rows of the image buffer and gives the
// pixels GDI+ under Wine would: 16 bits keep their high byte, grey gives 1
// plane, RGB 3 (16 bits: 4, opaque), RGBA 4.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct PngHeader {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colourType = 0;
  int32_t planes = 0;  // the planes a decode gives
};

// Whether the IHDR of these first 33 bytes is of a kind decodePng reads.
bool pngDecodable(const uint8_t* first33, PngHeader& header);

// Where the rows go: row(y) has room for width * planes bytes.
struct PngTarget {
  int32_t planes = 0;  // 0: the file's own
  std::function<uint8_t*(int32_t y)> row;
  // Converts a row of 4-byte pixels in memory order blue, green, red, alpha
  // into planes when they are not the file's own.
  std::function<void(const uint8_t* bgra, int32_t width, int32_t planes, uint8_t* out)> convert;
};

enum class PngDecodeOutcome { decoded, notMine, damaged, cutShort, outOfMemory, readFailed };

// Reads file from its start. NotMine: a chunk before the pixels asks for
// what this decoder does not do (a palette, transparency); the rows are then
// untouched. why: for Damaged, what is wrong.
PngDecodeOutcome decodePng(HANDLE file, const PngHeader& header, const PngTarget& target,
                           std::string& why);

#endif
