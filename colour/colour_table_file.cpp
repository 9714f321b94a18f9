// Loading a colour-table file (".act"): raw red, green, blue triples with no
// header, of which the first 255 complete colours are read.
#include "colour/colour_table_file.h"

#include <cstdint>

#include "colour/colour_table.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {
constexpr int kPathCapacity = 1024;
constexpr int32_t kColorBlock = 3 * kMaxLoadedColors;  // 765 bytes: the 256th colour is never read
}  // namespace

ResultCode loadColorTableFile(Port& dialog, EditorState& state) {
  auto* table = static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
  if (!table) return RESULT_OUT_OF_MEMORY;

  char path[kPathCapacity] = "";
  if (!dialog.chooseColorTableFile(path, kPathCapacity)) path[0] = 0;
  path[kPathCapacity - 1] = 0;
  // A cancelled dialog leaves the name empty, and the open fails like any other.
  FileHandle* file = openFile(path, "rb");
  if (!file) {
    freeBlock(table);
    return RESULT_FILE_ERROR;
  }
  table->colors = static_cast<uint8_t*>(allocBlock(kColorBlock));
  if (!table->colors) {
    freeBlock(table);
    closeFile(file);
    return RESULT_OUT_OF_MEMORY;
  }
  table->count = readSome(file, kColorBlock, table->colors) / 3;  // an incomplete colour is dropped
  closeFile(file);

  // Item k of the drop-down names node k of the list: when the name cannot be
  // inserted, the table is not added either.
  baseName(path);
  const intptr_t item = comboSend(dialog, IDC_COLORTABLE_COMBO, CBM_INSERTSTRING, 0,
                                  reinterpret_cast<intptr_t>(path));
  if (item < 0) {
    freeBlock(table->colors);
    freeBlock(table);
    return RESULT_OUT_OF_MEMORY;
  }
  table->next = state.colorTables;
  state.colorTables = table;
  return RESULT_OK;
}
