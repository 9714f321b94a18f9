#ifndef PATCHWERK_COLOUR_COLOUR_TABLE_H
#define PATCHWERK_COLOUR_COLOUR_TABLE_H
// Colour tables: the built-in web palette and tables loaded from .act files,
// kept as a list whose order is that of the colour-table drop-down (a loaded
// table goes to the head, the web palette is always last), and the palette
// view's cell geometry.
#include <cstdint>

#include "support/rect16.h"
#include "support/results.h"

struct EditorState;
struct Port;

struct ColorTable {
  ColorTable* next;
  int32_t count;    // 256 for the web palette, 0..255 for a loaded file
  uint8_t* colors;  // count x (red, green, blue)
};

constexpr int kWebPaletteColors = 256;
constexpr int kMaxLoadedColors = 255;
constexpr int kTableColumns = 16;

ResultCode buildWebPalette(ColorTable* table);
int hexDigitValue(char character);
// Asks for an .act file (dialog.chooseColorTableFile), reads its first 255
// complete colours into a new table at the head of the list and inserts its
// base name as item 0 of the drop-down. 0; -23 cancelled or not opened; -108.
ResultCode loadColorTableFile(Port& dialog, EditorState& state);
void selectColorTable(Port& dialog, EditorState& state, int n);
void fillColorTableCombo(Port& dialog);
Rect32 colorCellRect(const EditorState& state, int index);  // in the view's coordinates
void selectColorAt(Port& dialog, EditorState& state, int16_t y, int16_t x);
void selectColor(Port& dialog, EditorState& state, int index);
void onColorTableComboChange(Port& dialog, EditorState& state);
void freeColorTables(EditorState& state);

#endif
