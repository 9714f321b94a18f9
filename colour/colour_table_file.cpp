// Loading a colour-table file: the whole file is read and handed to the
// reader of its format (colour/palette_readers.h), which keeps the first 255
// colours. A raw ".act" gives a table even when it holds no colour, as it
// always did; a file of another format from which nothing could be read is
// said so in a message box and adds no table.
#include "colour/colour_table_file.h"

#include <cstdint>
#include <cstdio>

#include "colour/colour_table.h"
#include "colour/palette_readers.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/results.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/port.h"
#include "ui/window_utils.h"

namespace {
constexpr int kPathCapacity = 1024;
// A colour table is small; of a larger file only this much is looked at.
constexpr int32_t kMaxFileBytes = 64 << 20;

void freeTable(ColorTable* table) {
  freeBlock(table->colors);
  freeBlock(table);
}

void showNothingRead(Port& dialog, const char* path) {
  char text[1400];
  std::snprintf(text, sizeof text, loadText(STR_NO_COLOURS_READ), path);
  dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_ERROR_CAPTION), BOX_OK | BOX_ICON_ERROR);
}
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
  table->colors = static_cast<uint8_t*>(allocBlock(kPaletteBytes));
  int32_t size = 0;
  fileSize(file, size);
  if (size > kMaxFileBytes) size = kMaxFileBytes;
  uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(allocBlock(size)) : nullptr;
  if (!table->colors || (size > 0 && !bytes)) {
    freeBlock(bytes);
    freeTable(table);
    closeFile(file);
    return RESULT_OUT_OF_MEMORY;
  }
  const int32_t got = bytes ? readSome(file, size, bytes) : 0;
  closeFile(file);

  const PaletteFormat format = choosePaletteFormat(path, bytes, got);
  table->count = readPaletteColors(format, bytes, got, table->colors);
  freeBlock(bytes);
  if (table->count == 0 && format != PaletteFormat::Act) {
    showNothingRead(dialog, path);
    freeTable(table);
    return RESULT_FILE_ERROR;
  }

  // Item k of the drop-down names node k of the list: when the name cannot be
  // inserted, the table is not added either.
  baseName(path);
  const intptr_t item = comboSend(dialog, IDC_COLORTABLE_COMBO, CBM_INSERTSTRING, 0,
                                  reinterpret_cast<intptr_t>(path));
  if (item < 0) {
    freeTable(table);
    return RESULT_OUT_OF_MEMORY;
  }
  table->next = state.colorTables;
  state.colorTables = table;
  return RESULT_OK;
}
