#ifndef PATCHWERK_PATTERNS_EDITOR_H
#define PATCHWERK_PATTERNS_EDITOR_H
// The pattern editor: a working copy of the current pattern's cells
// (workGrid) written back into its record after every change (the commit), and
// an undo grid that undo exchanges with it.
#include <cstdint>

#include "support/results.h"

struct EditorState;
struct Port;

void loadSelectedPattern(Port& dialog, EditorState& state, bool redraw);
ResultCode commitEditor(Port& dialog, EditorState& state);  // 0, or -1 when none is current
void resizePattern(Port& dialog, EditorState& state, int newSize, bool clearNew);
// y and x: the point relative to the grid control. 1 when the grid changed.
bool paintAt(Port& dialog, EditorState& state, int16_t y, int16_t x);
void undoEdit(Port& dialog, EditorState& state);

#endif
