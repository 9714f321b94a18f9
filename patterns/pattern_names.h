#ifndef PATCHWERK_PATTERNS_PATTERN_NAMES_H
#define PATCHWERK_PATTERNS_PATTERN_NAMES_H
// Naming rules for new and pasted patterns, and the order of the pattern array
// (and so of the pattern list): names compared bytewise with A..Z folded.
#include <cstdint>

struct EditorState;
struct Port;

void makeDefaultName(EditorState& state, uint8_t* name);
void makePastedName(EditorState& state, uint8_t* name);  // in place; stays within 31 characters
bool nameExists(EditorState& state, const uint8_t* name);
// True when the sort proved all names different: the array is then in the
// only ascending order there is, which a command that put its items in place
// has given the list already, so the list needs no reading back.
bool sortPatterns(EditorState& state);
int32_t comparePatternNames(uintptr_t userWord, const void* a, const void* b);
// Makes the pattern list mirror the array again after a sort: item k shows
// record k's name and carries its id; selection and caret follow their records.
void mirrorPatternList(Port& dialog, EditorState& state);

#endif
