#ifndef PATCHWERK_TOOLS_PATTERNS_PNG_WRITE_H
#define PATCHWERK_TOOLS_PATTERNS_PNG_WRITE_H
// Writes 8-bit RGB PNG files through libpng.
#include <cstdint>
#include <string>

// rgb: width x height pixels, rows top first. The bytes of the PNG file.
std::string pngBytes(const uint8_t* rgb, int32_t width, int32_t height);
// The file, through a temporary one that replaces it (file_access.h): false
// when it could not be written completely, and `path` is as it was.
bool writePng(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height);

#endif
