#ifndef PATCHWERK_PATTERNS_PATTERN_RECORD_H
#define PATCHWERK_PATTERNS_PATTERN_RECORD_H
// Operations on pattern records (the records themselves: model/records.h).
#include <cstdint>

#include "model/records.h"

struct EditorState;

enum CopyMode { KEEP_ID = 1, NEW_ID = 2 };

void copyGrid(const CellGrid& source, CellGrid& destination);
void clearGrid(CellGrid& grid);  // every cell palette index 0 and white; reserved bytes kept
void copyRecord(EditorState& state, const PatternRecord& source, PatternRecord& destination,
                CopyMode mode);
PatternRecord* findRecordById(EditorState* state, int32_t id);

#endif
