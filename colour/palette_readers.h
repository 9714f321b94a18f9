#ifndef PATCHWERK_COLOUR_PALETTE_READERS_H
#define PATCHWERK_COLOUR_PALETTE_READERS_H
// Readers of colour-table files, one per format. Each takes a whole file's
// bytes and writes at most kMaxLoadedColors colours (red, green, blue) into
// `colors`, which has room for kPaletteBytes; the result is how many.
//
// The contract, the same for every reader: a reader stops at the first thing
// that is not of its format and keeps the colours before it; it reads no byte
// outside bytes[0, size), writes nothing behind the colours it returns, and
// neither asks the user nor touches a control. 0 colours means nothing could
// be read (for a raw .act, an empty table: that format has no way to be wrong).
#include <cstdint>

#include "colour/colour_table.h"

constexpr int32_t kPaletteBytes = 3 * kMaxLoadedColors;

// ".act": raw triples, the first 255 complete ones; a file of exactly 772
// bytes whose count (bytes 768-769, big-endian) is 1..256 gives that many.
int32_t readActColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// GIMP ".gpl": "GIMP Palette", optional Name:/Columns: lines, "#" comments,
// rows "R G B name".
int32_t readGplColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// JASC ".pal": "JASC-PAL", "0100", the count, then count rows "R G B".
int32_t readJascColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// RIFF ".pal": "RIFF", size, "PAL ", chunks; the "data" chunk holds a
// version, a count and count entries of red, green, blue, flags.
int32_t readRiffColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// ".hex": one RRGGBB a line, with or without "#".
int32_t readHexColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// paint.net ".txt": AARRGGBB a line (the alpha is dropped), ";" comments.
int32_t readPaintNetColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// A palette image (".png", ".bmp"), decoded by decodeImage: its distinct
// colours in reading order, left to right, top to bottom.
int32_t readImageColors(const uint8_t* bytes, int32_t size, uint8_t* colors);
// The distinct colours of `pixels` RGB pixels, in their order, up to 255.
int32_t distinctColors(const uint8_t* rgb, int32_t pixels, uint8_t* colors);

enum class PaletteFormat { Act, Gpl, Jasc, Riff, Hex, PaintNet, Image };

// By the extension of path (case ignored); ".pal" by its first bytes (RIFF
// or JASC). A file of another extension is told by its first bytes, and is
// a raw .act when nothing else fits, as every file was before.
PaletteFormat choosePaletteFormat(const char* path, const uint8_t* bytes, int32_t size);
int32_t readPaletteColors(PaletteFormat format, const uint8_t* bytes, int32_t size,
                          uint8_t* colors);

// The open-file dialog's filter: one entry for every supported file, then
// one per format, each a description and a pattern ended by a NUL, and one
// more NUL. false when it does not fit.
bool colourTableFilter(char* filter, int capacity);

#endif
