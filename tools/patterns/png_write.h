#ifndef PATCHWERK_TOOLS_PATTERNS_PNG_WRITE_H
#define PATCHWERK_TOOLS_PATTERNS_PNG_WRITE_H
// Writes 8-bit RGB PNG files through libpng.
#include <cstdint>
#include <string>

// rgb: width x height pixels, rows top first. false when the file could not
// be written completely (a partial file is removed).
bool writePng(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height);

#endif
