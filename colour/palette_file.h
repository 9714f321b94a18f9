#ifndef PATCHWERK_COLOUR_PALETTE_FILE_H
#define PATCHWERK_COLOUR_PALETTE_FILE_H
// One loader of colour-table files for the dialog, the host and the pattern
// tool: the whole file read, its format told by colour/palette_format.h, its
// first 255 colours made a table.
#include <cstdint>

#include "support/results.h"

struct ColorTable;
struct PaletteFormatRow;

struct PaletteFile {
  // RESULT_OK with a table; RESULT_FILE_ERROR when the file cannot be opened
  // or is refused; RESULT_OUT_OF_MEMORY.
  ResultCode result;
  bool refused;                    // opened, but of no format, or no colour could be read from it
  int32_t found;                   // colours the file holds; the table keeps the first 255
  const PaletteFormatRow* format;  // nullptr when refused or not opened
  ColorTable* table;               // a new node (next none), the caller's; nullptr unless RESULT_OK
};

// `node`: a zero-filled node for the table, which the loader takes over
// (freed when no table comes of it); nullptr: the loader makes one.
PaletteFile loadPaletteFile(const char* path, ColorTable* node = nullptr);
void freeLoadedTable(ColorTable* table);

#endif
