#ifndef PATCHWERK_PATTERNS_PATTERN_IMPORT_H
#define PATCHWERK_PATTERNS_PATTERN_IMPORT_H
// Patterns made from small images, the rule both the command line's import
// and a paste of a clipboard bitmap follow: a square image of 2x2 to 8x8
// pixels becomes a pattern of that size, each pixel the colour that
// nearestColor finds in the table in use; the cells outside the size are
// those of a new pattern. The name comes from the caller (a file's base name,
// the clipboard's text), cut to 31 characters, and is made unique as pasted
// names are when the pattern is pasted (appendPastedRecords).
#include <cstdint>

#include "support/results.h"

struct EditorState;
struct PatternRecord;

bool isPatternImageSize(int32_t width, int32_t height);
// rgb: width x height pixels of red, green, blue, rows top first. The record's
// id is 0 (a paste gives it one). RESULT_OK; RESULT_NONE for an image that is
// no pattern size or a table without colours; RESULT_OUT_OF_MEMORY.
ResultCode patternFromImage(EditorState& state, const uint8_t* rgb, int32_t width, int32_t height,
                            const char* name, PatternRecord& record);

#endif
