#ifndef PATCHWERK_COLOUR_PALETTE_VIEW_H
#define PATCHWERK_COLOUR_PALETTE_VIEW_H
// The palette view: the cells of the colours of the table in use, and
// selecting a colour by a click or by its index.
#include <cstdint>

#include "support/rect16.h"

struct EditorState;
struct Port;

Rect32 colorCellRect(const EditorState& state, int index);  // in the view's coordinates
void selectColorAt(Port& dialog, EditorState& state, int16_t y, int16_t x);
void selectColor(Port& dialog, EditorState& state, int index);

#endif
