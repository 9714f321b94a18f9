#ifndef PATCHWERK_PATTERNS_PATTERN_RECORD_H
#define PATCHWERK_PATTERNS_PATTERN_RECORD_H
// The three types patterns live in. Their memory layout is also their layout
// in a collection file (only the byte order of some fields differs), so every
// byte counts and the sizes are checked at compile time.
#include <cstddef>
#include <cstdint>

struct EditorState;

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
  int32_t id;        // run-time identity from EditorState::nextId; never 0 when live
  int32_t size;      // edge length 2..8
};
static_assert(sizeof(PatternRecord) == 812, "PatternRecord is 812 bytes");
static_assert(offsetof(PatternRecord, cells) == 32 && offsetof(PatternRecord, id) == 804 &&
                  offsetof(PatternRecord, size) == 808,
              "PatternRecord layout");

constexpr int kMaxNameLength = 31;
constexpr int kMinPatternSize = 2;
constexpr int kMaxPatternSize = 8;

enum CopyMode { KEEP_ID = 1, NEW_ID = 2 };

inline PatternCell& cellAt(CellGrid& grid, int x, int y) { return grid.cells[8 * x + y]; }
inline const PatternCell& cellAt(const CellGrid& grid, int x, int y) {
  return grid.cells[8 * x + y];
}

void copyGrid(const CellGrid& source, CellGrid& destination);
void clearGrid(CellGrid& grid);  // every cell palette index 0 and white; reserved bytes kept
void copyRecord(EditorState& state, const PatternRecord& source, PatternRecord& destination,
                CopyMode mode);
PatternRecord* findRecordById(EditorState* state, int32_t id);

#endif
