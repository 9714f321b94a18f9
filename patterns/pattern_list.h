#ifndef PATCHWERK_PATTERNS_PATTERN_LIST_H
#define PATCHWERK_PATTERNS_PATTERN_LIST_H
// The commands on the pattern array and its list: add, new, rename, remove,
// delete the selection, copy, cut and paste through the dialog's clipboard.
// After any result, -108 included, the list mirrors the array and the
// clipboard is intact.
#include <cstdint>

struct EditorState;
struct Port;
struct PatternRecord;

int16_t addPattern(Port& dialog, EditorState& state, const uint8_t* name);
int16_t newPattern(Port& dialog, EditorState& state);
int16_t renameSelectedPattern(Port& dialog, EditorState& state);
bool askNewPatternName(Port& dialog, EditorState& state, uint8_t* name, PatternRecord*& replaced);
bool confirmReplace(Port& dialog, const uint8_t* name);
int16_t removePattern(Port& dialog, EditorState& state, PatternRecord* record, bool sort);
int16_t deleteSelectedPatterns(Port& dialog, EditorState& state);
int16_t copySelectedPatterns(Port& dialog, EditorState& state);
int16_t pastePatterns(Port& dialog, EditorState& state);
int16_t cutSelectedPatterns(Port& dialog, EditorState& state);

#endif
