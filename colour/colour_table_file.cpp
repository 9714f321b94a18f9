// Loading a colour-table file chosen by the user: the one loader of every
// format (colour/palette_file.h). A raw ".act" gives a table even when it
// holds no colour, as it always did; a file of no format, or of another
// format from which nothing could be read, is said so in a message box and
// adds no table. A file of more than 255 colours is loaded and the user told
// that only the first 255 came.
#include "colour/colour_table_file.h"

#include <cstdint>
#include <cstdio>

#include "colour/colour_table.h"
#include "colour/palette_file.h"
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

void showNothingRead(Port& dialog, const char* path) {
  char text[1400];
  std::snprintf(text, sizeof text, loadText(STR_NO_COLOURS_READ), path);
  dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_ERROR_CAPTION), BOX_OK | BOX_ICON_ERROR);
}

void showFirst255(Port& dialog, const char* path, int32_t found) {
  char text[1400];
  std::snprintf(text, sizeof text, loadText(STR_TOO_MANY_COLOURS), path, static_cast<int>(found));
  dialog.messageBox(BoxOwner::Dialog, text, loadText2(STR_NOTE_CAPTION), BOX_OK | BOX_ICON_WARNING);
}
}  // namespace

ResultCode loadColorTableFile(Port& dialog, EditorState& state) {
  // The node first: without memory for it no file is asked for.
  auto* node = static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
  if (!node) return RESULT_OUT_OF_MEMORY;
  char path[kPathCapacity] = "";
  if (!dialog.chooseColorTableFile(path, kPathCapacity)) path[0] = 0;
  path[kPathCapacity - 1] = 0;
  // A cancelled dialog leaves the name empty, and the open fails like any other.
  const PaletteFile loaded = loadPaletteFile(path, node);
  if (loaded.refused) showNothingRead(dialog, path);
  if (loaded.result != RESULT_OK) return loaded.result;

  // Item k of the drop-down names node k of the list: when the name cannot be
  // inserted, the table is not added either.
  char name[kPathCapacity];
  std::snprintf(name, sizeof name, "%s", path);
  baseName(name);
  const intptr_t item = comboSend(dialog, IDC_COLORTABLE_COMBO, CBM_INSERTSTRING, 0,
                                  reinterpret_cast<intptr_t>(name));
  if (item < 0) {
    freeLoadedTable(loaded.table);
    return RESULT_OUT_OF_MEMORY;
  }
  loaded.table->next = state.colorTables;
  state.colorTables = loaded.table;
  if (loaded.found > kMaxLoadedColors) showFirst255(dialog, path, loaded.found);
  return RESULT_OK;
}
