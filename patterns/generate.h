#ifndef PATCHWERK_PATTERNS_GENERATE_H
#define PATCHWERK_PATTERNS_GENERATE_H
// The "&G" command: a new 2x2 checkerboard of the two palette colours nearest
// to the target colour.
struct EditorState;
struct Port;

void generatePattern(Port& dialog, EditorState& state);

#endif
