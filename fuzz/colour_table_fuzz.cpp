// A colour-table file (".act") of any bytes, loaded the way the user loads
// one: through the drop-down's "Farbtabelle laden..." and the open-file
// dialog (the model port chooses a scratch file holding the input). The
// table must hold the first 255 complete colours (or the count of a 772-byte
// file) and nothing else, the drop-down must name the tables in list order,
// and the colour operations that work on the table in use (selection,
// nearest colour, generation, painting) must stay inside it.
#include <algorithm>
#include <cstring>
#include <string>

#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "colour/colour_table_file.h"
#include "colour/nearest_colour.h"
#include "colour/palette_format.h"
#include "colour/palette_view.h"
#include "fuzz/fuzz_input.h"
#include "patterns/editor.h"
#include "patterns/generate.h"
#include "support/memory.h"
#include "support/string_table.h"
#include "tests/model/model_port.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {
int tableCount(const EditorState& state) {
  int n = 0;
  for (const ColorTable* t = state.colorTables; t; t = t->next) ++n;
  return n;
}

// Item k names table k; the web palette is last, then the two command items.
void checkCombo(const ModelPort& port, const EditorState& state, int loaded) {
  const auto& items = port.colorTableCombo.items;
  FUZZ_CHECK(tableCount(state) == loaded + 1);
  FUZZ_CHECK(static_cast<int>(items.size()) == loaded + 3);
  for (int k = 0; k < loaded; ++k) FUZZ_CHECK(items[k] == "Fuzz");
  FUZZ_CHECK(items[loaded] == loadText(STR_WEB_PALETTE));
  FUZZ_CHECK(items[loaded + 2] == loadText(STR_LOAD_COLOR_TABLE));
}

int64_t distance(const uint8_t* rgb, const uint16_t* color) {
  int64_t sum = 0;
  for (int c = 0; c < 3; ++c) sum += (int64_t{rgb[c]} - color[c]) * (int64_t{rgb[c]} - color[c]);
  return sum;
}

// The answer of nearestColor is an index of the table at the least distance.
void checkNearest(EditorState& state, const uint16_t* color) {
  const ColorTable* table = state.currentTable;
  const int32_t index = nearestColor(state, color);
  if (table->count == 0) {
    FUZZ_CHECK(index == -1);
    return;
  }
  FUZZ_CHECK(index >= 0 && index < table->count);
  int64_t best = distance(table->colors, color);
  for (int32_t i = 1; i < table->count; ++i)
    best = std::min(best, distance(table->colors + 3 * i, color));
  FUZZ_CHECK(distance(table->colors + 3 * index, color) == best);
}

void choose(ModelPort& port, EditorState& state, int item) {
  port.colorTableCombo.selected = item;
  onColorTableComboChange(port, state);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long liveBefore = liveBlockCount();
  const std::string path = fuzzScratchFolder() + "/Fuzz.act";
  fuzzWriteFile(path, data, size);
  // The first 255 complete colours; a file of 772 bytes with a count of
  // 1..256 at bytes 768-769 (big-endian) gives that many, at most 255. A
  // file that holds 256 says that only 255 came.
  int32_t held = static_cast<int32_t>(std::min<size_t>(size, 768) / 3);
  if (size == 772) {
    const int32_t declared = data[768] << 8 | data[769];
    if (declared >= 1 && declared <= 256) held = declared;
  }
  const int32_t expected = std::min(held, kMaxLoadedColors);

  ModelPort port;
  EditorState state{};
  initEditorState(state);
  fillColorTableCombo(port);
  const PaletteFormatRow* row = choosePaletteFormat(path.c_str(), data, static_cast<int32_t>(size));
  if (!row || row->format != PaletteFormat::act) {
    // Text of no format is refused with one message; a file of another
    // format is that format's target's matter: here it only has to load.
    port.boxAnswers.push_back(ANSWER_OK);
    port.colorTableFiles.push_back(path);
    choose(port, state, 2);
    FUZZ_CHECK(row || (port.boxes.size() == 1 && state.colorTables->next == nullptr));
    FUZZ_CHECK(port.unscripted == 0);
    releaseEditorState(state);
    FUZZ_CHECK(liveBlockCount() == liveBefore);
    return 0;
  }
  if (held > kMaxLoadedColors) port.boxAnswers.insert(port.boxAnswers.end(), 2, ANSWER_OK);

  // "Farbtabelle laden...": the new table is in use, item 0 shows it.
  port.colorTableFiles.push_back(path);
  choose(port, state, 2);
  const ColorTable* table = state.colorTables;
  FUZZ_CHECK(table->count == expected);
  FUZZ_CHECK(expected == 0 ||
             std::memcmp(table->colors, data, 3 * static_cast<size_t>(expected)) == 0);
  FUZZ_CHECK(state.currentTable == table && state.currentTableIndex == 0);
  FUZZ_CHECK(port.colorTableCombo.selected == 0);
  checkCombo(port, state, 1);

  // Loaded again, and a cancelled load that adds nothing and leaves table 0 in use.
  port.colorTableFiles.push_back(path);
  FUZZ_CHECK(loadColorTableFile(port, state) == 0);
  port.colorTableFiles.push_back("");
  choose(port, state, 4);
  checkCombo(port, state, 2);
  FUZZ_CHECK(state.currentTable == state.colorTables);

  // Colours of the loaded table are found as themselves, colours beside
  // them find a nearest one. A sample of them: each search sorts the table.
  choose(port, state, 1);
  FUZZ_CHECK(state.currentTableIndex == 1 && state.currentTable == state.colorTables->next);
  for (int32_t i = 0; i < expected; i += 1 + expected / 12) {
    const uint8_t* rgb = data + 3 * i;
    const uint16_t same[3] = {rgb[0], rgb[1], rgb[2]};
    const int32_t index = nearestColor(state, same);
    FUZZ_CHECK(index >= 0 && index <= i &&
               std::memcmp(state.currentTable->colors + 3 * index, rgb, 3) == 0);
    const uint16_t beside[3] = {static_cast<uint16_t>(rgb[0] ^ 1),
                                static_cast<uint16_t>(255 - rgb[1]), rgb[2]};
    checkNearest(state, beside);
  }

  // Selection inside the table only; generation and painting with it.
  for (int32_t index = 0; index <= expected; ++index) {
    selectColor(port, state, index);
    FUZZ_CHECK(state.selectedColor >= 0 &&
               (state.selectedColor < expected || state.selectedColor == 0));
  }
  state.targetColor[0] = static_cast<int16_t>(size > 0 ? data[0] : 0);
  state.targetColor[1] = static_cast<int16_t>(size > 1 ? data[size / 2] : 128);
  state.targetColor[2] = static_cast<int16_t>(size > 2 ? data[size - 1] : 255);
  generatePattern(port, state);
  FUZZ_CHECK(state.patternCount == (expected > 0 ? 1 : 0));
  if (state.patternCount == 1) {
    const PatternRecord& made = state.patterns[0];
    FUZZ_CHECK(made.size == 2 && made.name[0] <= 31);
    for (const PatternCell& cell : made.cells.cells) {
      FUZZ_CHECK(cell.colorIndex >= 0 && cell.colorIndex < expected);
      const uint8_t* rgb = state.currentTable->colors + 3 * cell.colorIndex;
      FUZZ_CHECK(cell.cellColor[0] == rgb[0] && cell.cellColor[1] == rgb[1] &&
                 cell.cellColor[2] == rgb[2]);
    }
    state.gridCellSize = 10;
    selectOnlyItem(port, 0);
    loadSelectedPattern(port, state, true);
    paintAt(port, state, 15, 5);
    const PatternCell& painted = cellAt(state.patterns[0].cells, 0, 1);
    FUZZ_CHECK(painted.colorIndex >= 0 && painted.colorIndex < expected);
  }
  // The web palette again: a selected colour of the smaller table stays valid.
  choose(port, state, 2);
  FUZZ_CHECK(state.currentTable->count == kWebPaletteColors);
  FUZZ_CHECK(port.boxes.size() == (held > kMaxLoadedColors ? 2u : 0u));
  FUZZ_CHECK(port.unscripted == 0);

  releaseEditorState(state);
  FUZZ_CHECK(liveBlockCount() == liveBefore);
  return 0;
}
