#ifndef PATCHWERK_TOOLS_PATTERNS_GIMP_PATTERN_H
#define PATCHWERK_TOOLS_PATTERNS_GIMP_PATTERN_H
// GIMP pattern files (".pat", version 1), which GIMP and Krita load as fill
// patterns. All header fields are 32-bit big-endian:
//   0 header size (24 + the name's bytes with its NUL)   4 version (1)
//   8 width   12 height   16 bytes per pixel (3: RGB)   20 magic "GPAT"
//   24 the name, UTF-8, NUL-terminated; then width x height x 3 bytes, rows top first.
// Reading takes 1 to 4 bytes per pixel (grey, grey and alpha, RGB, RGBA);
// alpha is dropped, as the fill paints opaque cells.
#include <cstdint>
#include <string>
#include <vector>

std::string gimpPatternBytes(const std::string& utf8Name, const uint8_t* rgb, int32_t width,
                             int32_t height);

bool looksLikeGimpPattern(const uint8_t* bytes, size_t size);
// The pixels as RGB, rows top first; false with a message for a file that is
// damaged or of another version.
bool readGimpPattern(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgb, int32_t& width,
                     int32_t& height, std::string& error);

#endif
