#ifndef PATCHWERK_COLOUR_COLOUR_TABLE_H
#define PATCHWERK_COLOUR_COLOUR_TABLE_H
// Colour tables: the built-in web palette and tables loaded from .act files,
// kept as a list whose order is that of the colour-table drop-down (a loaded
// table goes to the head, the web palette is always last). Loading a file is
// in colour_table_file.h, the drop-down in colour_table_combo.h, the palette
// view in palette_view.h.
#include <cstdint>

#include "model/records.h"
#include "support/results.h"

struct EditorState;

constexpr int kMaxLoadedColors = 255;
constexpr int kTableColumns = 16;

int hexDigitValue(char character);
void freeColorTables(EditorState& state);

#endif
