#ifndef PATCHWERK_COLOUR_COLOUR_TABLE_COMBO_H
#define PATCHWERK_COLOUR_COLOUR_TABLE_COMBO_H
// The colour-table drop-down: its items, and choosing a table from it.
struct EditorState;
struct Port;

void selectColorTable(Port& dialog, EditorState& state, int n);
void fillColorTableCombo(Port& dialog);
void onColorTableComboChange(Port& dialog, EditorState& state);

#endif
