// The colour-table drop-down: one item per table in list order (the table
// loaded last on top, the web palette last), then the separator and the item
// that loads a file.
#include "colour/colour_table_combo.h"

#include "colour/colour_table.h"
#include "colour/colour_table_file.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {
// Set while a file is being loaded: the open-file dialog runs its own message
// loop, in which the drop-down can report further choices. Outlives the dialog.
bool loadingColorTable = false;

intptr_t comboText(Port& dialog, unsigned message, uintptr_t wParam, const char* text) {
  return comboSend(dialog, IDC_COLORTABLE_COMBO, message, wParam, reinterpret_cast<intptr_t>(text));
}
}  // namespace

void selectColorTable(Port& dialog, EditorState& state, int n) {
  if (n < 0) n = 0;
  ColorTable* table = state.colorTables;
  for (int i = 0; i < n && table; ++i) table = table->next;
  if (!table) return;  // no such table: keep the one in use
  state.currentTable = table;
  state.currentTableIndex = n;
  invalidateControl(dialog, IDC_COLOR_TABLE);
}

void fillColorTableCombo(Port& dialog) {
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_WEB_PALETTE));
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_SEPARATOR));
  comboText(dialog, CBM_ADDSTRING, 0, loadText(STR_LOAD_COLOR_TABLE));
  comboText(dialog, CBM_SELECTSTRING, static_cast<uintptr_t>(-1), loadText(STR_WEB_PALETTE));
}

void onColorTableComboChange(Port& dialog, EditorState& state) {
  if (loadingColorTable) return;
  const intptr_t chosen = comboSend(dialog, IDC_COLORTABLE_COMBO, CBM_GETCURSEL);
  const intptr_t count = comboSend(dialog, IDC_COLORTABLE_COMBO, CBM_GETCOUNT);
  if (chosen < 0 || chosen >= count) return;

  if (chosen == count - 1) {
    loadingColorTable = true;
    loadColorTableFile(dialog, state);  // after a cancel or failure table 0 is used all the same
    selectColorTable(dialog, state, 0);
    comboSend(dialog, IDC_COLORTABLE_COMBO, CBM_SETCURSEL, 0);
    loadingColorTable = false;
  } else if (chosen == count - 2) {
    // The separator chooses no table: the drop-down goes back to the table in use.
    dialog.postMessage(MSG_SELECT_COMBO_ITEM, IDC_COLORTABLE_COMBO, state.currentTableIndex);
  } else {
    selectColorTable(dialog, state, static_cast<int>(chosen));
  }
}
