#include "colour/colour_table.h"

#include <cstring>

#include "support/memory.h"
#include "ui/editor_state.h"

int hexDigitValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return 0;
}

void freeColorTables(EditorState& state) {
  freeColorTableList(state.colorTables);
  state.colorTables = nullptr;
  state.currentTable = nullptr;
}
