#ifndef PATCHWERK_COLOUR_PALETTE_READERS_H
#define PATCHWERK_COLOUR_PALETTE_READERS_H
// Readers of colour-table files, one per format. Each takes a whole file's
// bytes and returns how many colours the file holds; the first of them, at
// most kMaxLoadedColors, go into `colors` (red, green, blue), which has room
// for kPaletteBytes. A result above kMaxLoadedColors is what the user is told.
//
// The contract, the same for every reader: a reader stops at the first thing
// that is not of its format and keeps the colours before it; it reads no byte
// outside bytes[0, size), writes nothing behind the colours it keeps, and
// neither asks the user nor touches a control. 0 colours means nothing could
// be read (for a raw .act, an empty table: that format has no way to be wrong).
// Which reader a file goes to is in colour/palette_format.h.
#include <cstdint>

#include "colour/colour_table.h"

constexpr int32_t kPaletteBytes = 3 * kMaxLoadedColors;

// ".act": raw triples, the complete ones; a file of exactly 772 bytes whose
// count (bytes 768-769, big-endian) is 1..256 holds that many.
int32_t readActColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// Raw ".pal": red, green, blue triples without a header, 3 to 768 bytes.
int32_t readRawRgbColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// GIMP ".gpl": "GIMP Palette", optional Name:/Columns:/Channels: lines, "#"
// comments, rows "R G B name" or, with "Channels: RGBA", "R G B A name".
int32_t readGplColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// JASC ".pal": "JASC-PAL", "0100", the count, then count rows "R G B".
int32_t readJascColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// RIFF ".pal": "RIFF", size, "PAL ", chunks; the "data" chunk holds a
// version, a count and count entries of red, green, blue, flags.
int32_t readRiffColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// ".hex" and GIMP's text export: one RRGGBB a line, with or without "#".
int32_t readHexColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// paint.net ".txt": AARRGGBB a line (the alpha is dropped), ";" comments.
int32_t readPaintNetColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// Swatch exchange ".ase": "ASEF", a version, blocks; colour entries of the
// models RGB, CMYK, LAB and Gray, inside groups or not.
int32_t readAseColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// Swatch ".aco": version 1 (colours), optionally followed by version 2 (the
// same colours with names); RGB, HSB, CMYK, Lab and grey entries.
int32_t readAcoColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// Krita ".kpl": a zip holding "colorset.xml" with ColorSetEntry elements.
int32_t readKplColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// A palette image (".png", ".bmp"), decoded by decodeImage: its distinct
// colours in reading order, left to right, top to bottom.
int32_t readImageColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// The distinct colours of `pixels` RGB pixels, in their order: how many
// there are, the first 255 of them written.
int32_t distinctColors(const uint8_t* rgb, int32_t pixels, uint8_t* colors);

// Writes colour `index` of a reader's result when it is one that is kept.
inline void keepColor(uint8_t* colors, int32_t index, const uint8_t* rgb) {
  if (index < kMaxLoadedColors)
    for (int c = 0; c < 3; ++c) colors[3 * index + c] = rgb[c];
}

#endif
