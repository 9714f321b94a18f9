#ifndef PATCHWERK_PATTERNS_PATTERN_LIST_H
#define PATCHWERK_PATTERNS_PATTERN_LIST_H
// The commands on the pattern array and its list: add, new, rename, remove,
// delete the selection, copy, cut and paste through the dialog's clipboard.
// After any result, -108 included, the list mirrors the array and the
// clipboard is intact.
#include <cstdint>

#include "support/results.h"

struct EditorState;
struct Port;
struct PatternRecord;

ResultCode addPattern(Port& dialog, EditorState& state, const uint8_t* name);
ResultCode newPattern(Port& dialog, EditorState& state);
ResultCode renameSelectedPattern(Port& dialog, EditorState& state);
bool askNewPatternName(Port& dialog, EditorState& state, uint8_t* name, PatternRecord*& replaced);
bool confirmReplace(Port& dialog, const uint8_t* name);
ResultCode removePattern(Port& dialog, EditorState& state, PatternRecord* record, bool sort);
ResultCode deleteSelectedPatterns(Port& dialog, EditorState& state);
ResultCode copySelectedPatterns(Port& dialog, EditorState& state);
ResultCode pastePatterns(Port& dialog, EditorState& state);
// Pastes copies of `count` records of `source` as pastePatterns pastes the
// clipboard (source names are made unique in place).
ResultCode pasteRecords(Port& dialog, EditorState& state, PatternRecord* source, int32_t count);
// The array part of a paste, without the list: copies of the records go to
// the end of the array (a new block) with new ids and names made unique as
// pasted names are; not sorted. The first new id, or -1 without memory.
int32_t appendPastedRecords(EditorState& state, PatternRecord* source, int32_t count);
ResultCode cutSelectedPatterns(Port& dialog, EditorState& state);

#endif
