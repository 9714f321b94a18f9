#ifndef PATCHWERK_PATTERNS_GENERATE_H
#define PATCHWERK_PATTERNS_GENERATE_H
// Pattern generation for the target colour. Both commands add a pattern with
// a default name to the current collection and show it in the editor, with
// the pattern shown before as the undo point; with no colours in the table in
// use, or no memory for the new pattern, nothing changes.
struct EditorState;
struct Port;

// "&G": a 2x2 checkerboard of the two palette colours nearest to the target.
void generatePattern(Port& dialog, EditorState& state);

// Shift+"&G": a pattern of `size` (2..8) whose cells mix colours of the table
// in use so that its average matches the target (colour/mix.h).
void generateMixedPattern(Port& dialog, EditorState& state, int size);

#endif
