#ifndef PATCHWERK_COLOUR_PALETTE_FORMAT_H
#define PATCHWERK_COLOUR_PALETTE_FORMAT_H
// The formats of colour-table files, one row each, in one table that tells
// a file's format, sends its bytes to the reader and makes the open-file
// dialog's filter. Adding a format is adding a row (and its reader and its
// string).
#include <cstdint>

enum class PaletteFormat {
  none,
  act,
  gpl,
  jasc,
  riff,
  rawRgb,
  hex,
  paintNet,
  ase,
  aco,
  kpl,
  image
};

using PaletteReader = int32_t (*)(const uint8_t* bytes, int32_t size, uint8_t* colors);
using PaletteContentTest = bool (*)(const uint8_t* bytes, int32_t size);

// How a file is told to be of a row's format.
enum class PaletteMatch {
  named,      // its extension, and the content test when there is one
  signature,  // that, or the content test alone, whatever the file is called
  lastResort  // its extension and content, when no other row claims the file
};

struct PaletteFormatRow {
  PaletteFormat format;
  const char* name;            // for messages and tests: what the file holds
  const char* extensions;      // lower case, each with its dot, ";" between them
  PaletteContentTest content;  // nullptr: the extension is enough
  PaletteMatch match;
  PaletteReader read;
  // The filter's description (a string id); 0: the row's extensions go to
  // the entry of the row before.
  int filterText;
};

extern const PaletteFormatRow kPaletteFormats[];
extern const int kPaletteFormatCount;

// The row of a file: first a row of its extension (case ignored) whose
// content test passes, then any row whose signature the bytes show, then a
// last-resort row of its extension. nullptr: no format fits, the file is refused.
const PaletteFormatRow* choosePaletteFormat(const char* path, const uint8_t* bytes, int32_t size);

// The open-file dialog's filter: one entry for every supported file, then
// one per format, each a description and a pattern ended by a NUL, and one
// more NUL. false when it does not fit.
bool colourTableFilter(char* filter, int capacity);

// Content tests of the formats that have no reader's own first bytes.
bool looksLikeHexList(const uint8_t* bytes, int32_t size);
bool looksLikePaintNetList(const uint8_t* bytes, int32_t size);
bool looksLikeKpl(const uint8_t* bytes, int32_t size);

#endif
