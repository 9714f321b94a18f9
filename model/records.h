#ifndef PATCHWERK_MODEL_RECORDS_H
#define PATCHWERK_MODEL_RECORDS_H
// The records every program shares: patterns, the collections of a folder and
// colour tables. A pattern's memory layout is also its layout in a collection
// file (only the byte order of some fields differs), so every byte counts and
// the sizes are checked at compile time.
#include <cstddef>
#include <cstdint>

#include "support/file_io.h"
#include "support/results.h"

struct PatternCell {
  int32_t colorIndex;     // palette index 0..255, or -1 for a cell never painted
  uint16_t cellColor[3];  // red, green, blue, each 0..255: what the cell shows
  uint8_t reserved[2];    // copied and stored, never set or read
};
static_assert(sizeof(PatternCell) == 12, "PatternCell is 12 bytes");

// 64 cells, column-major: the cell of column x and row y is number 8x + y.
struct CellGrid {
  PatternCell cells[64];
};
static_assert(sizeof(CellGrid) == 768, "CellGrid is 768 bytes");

struct PatternRecord {
  uint8_t name[32];  // PString of at most 31 characters
  CellGrid cells;
  int32_t reserved;  // always 0 in memory
  int32_t id;        // run-time identity from a nextId counter; never 0 when live
  int32_t size;      // edge length 2..8
};
static_assert(sizeof(PatternRecord) == 812, "PatternRecord is 812 bytes");
static_assert(offsetof(PatternRecord, cells) == 32 && offsetof(PatternRecord, id) == 804 &&
                  offsetof(PatternRecord, size) == 808,
              "PatternRecord layout");

constexpr int kMaxNameLength = 31;
constexpr int kMinPatternSize = 2;
constexpr int kMaxPatternSize = 8;

inline PatternCell& cellAt(CellGrid& grid, int x, int y) { return grid.cells[8 * x + y]; }
inline const PatternCell& cellAt(const CellGrid& grid, int x, int y) {
  return grid.cells[8 * x + y];
}

// One collection file of a folder, as a node of the list a dialog run knows.
struct CollectionEntry {
  CollectionEntry* next;
  char fileName[256];  // with ".col", without folder; Windows-1252; at most 255 characters
  int32_t dirty;       // 1 while the patterns in memory differ from the file
  // 1 after a read that could not take in what the file holds (no memory, a
  // read error, or a file that is there but would not open): saving then
  // would replace patterns never read, so it is refused until a read succeeds.
  int32_t readFailed;
  // The file as it was read (or made) here: a save that finds another on
  // disk asks before it writes over what another program saved.
  int32_t stamped;
  FileStamp stamp;
  // Records read from the file carry ids up to this one; records with higher
  // ids were added since the read. 0 when nothing was read.
  int32_t lastReadId;
  // 1 once a change other than adding patterns was made since the read
  // (an edit, a rename, a deletion): such a save cannot be merged.
  int32_t edited;
};

struct ColorTable {
  ColorTable* next;
  int32_t count;    // 256 for the web palette, 0..255 for a loaded file
  uint8_t* colors;  // count x (red, green, blue)
};

constexpr int kWebPaletteColors = 256;

// The built-in web palette into a table of its own (its colours a new block);
// -108 when the block cannot be had, and then no colours.
ResultCode buildWebPalette(ColorTable* table);
// Frees every node of a list and what it owns.
void freeColorTableList(ColorTable* head);
void freeCollectionEntries(CollectionEntry* head);

#endif
