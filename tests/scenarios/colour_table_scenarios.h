#ifndef PATCHWERK_TESTS_SCENARIOS_COLOUR_TABLE_SCENARIOS_H
#define PATCHWERK_TESTS_SCENARIOS_COLOUR_TABLE_SCENARIOS_H
// Scenarios of the colour-table drop-down for GoogleTest, run natively on the
// model port (colour/colour_table_combo_test.cpp) and under Wine on a real
// CBS_DROPDOWNLIST combo box (tests/win32/colour_table_combo_wintest.cpp).
// The one harness of tests/scenarios/harness.h answers the open-file dialog
// and owns a temporary folder for the .act fixtures.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "support/memory.h"
#include "support/paths.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/image_seeds.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/port.h"

namespace colour_scenarios {

using scenario::Harness;

// The state of a dialog start as far as colour tables go: the web palette,
// in use, and the initial drop-down items.
struct ColourDialog {
  Harness& harness;
  std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
  explicit ColourDialog(Harness& h) : harness(h) {
    auto* web = static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
    buildWebPalette(web);
    state->colorTables = state->currentTable = web;
    fillColorTableCombo(h.port());
  }
  ~ColourDialog() { freeColorTables(*state); }

  Port& port() { return harness.port(); }
  ColorTable* table(int n) const {
    ColorTable* t = state->colorTables;
    while (t && n-- > 0) t = t->next;
    return t;
  }
  int tableCount() const {
    int n = 0;
    for (ColorTable* t = state->colorTables; t; t = t->next) ++n;
    return n;
  }
  // The user picks item `index` of the drop-down.
  void choose(int index) {
    port().sendToControl(IDC_COLORTABLE_COMBO, CBM_SETCURSEL, static_cast<uintptr_t>(index), 0);
    onColorTableComboChange(port(), *state);
  }
  // The user picks "Farbtabelle laden..." and answers the file dialog.
  void load(const std::string& path) {
    harness.answerFileDialog(path);
    choose(static_cast<int>(comboCount()) - 1);
  }
  intptr_t comboCount() { return port().sendToControl(IDC_COLORTABLE_COMBO, CBM_GETCOUNT, 0, 0); }
  intptr_t comboSelection() {
    return port().sendToControl(IDC_COLORTABLE_COMBO, CBM_GETCURSEL, 0, 0);
  }
  std::vector<std::string> comboItems() {
    std::vector<std::string> items;
    const intptr_t n = comboCount();
    for (intptr_t i = 0; i < n; ++i) {
      char text[256] = "";
      const intptr_t length = port().sendToControl(IDC_COLORTABLE_COMBO, CBM_GETLBTEXTLEN,
                                                   static_cast<uintptr_t>(i), 0);
      if (length < 0 || length >= static_cast<intptr_t>(sizeof text)) {
        items.push_back("<bad item>");
        continue;
      }
      port().sendToControl(IDC_COLORTABLE_COMBO, CBM_GETLBTEXT, static_cast<uintptr_t>(i),
                           reinterpret_cast<intptr_t>(text));
      items.push_back(text);
    }
    return items;
  }
};

const std::string kSeparator = "-----------------------";
const std::string kLoad = "Farbtabelle laden...";
const std::string kWeb = "Web-Palette";

// A fixture file of n bytes, byte i holding (i + seed) mod 256.
inline std::string writeActFile(Harness& h, const std::string& name, int n, int seed) {
  const std::string path = h.folder() + PATH_SEP_STR + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return path;
  for (int i = 0; i < n; ++i) std::fputc((i + seed) & 255, file);
  std::fclose(file);
  return path;
}

// Exactly one message was posted: select item `item` of the colour-table drop-down.
inline void expectSelectComboItemPosted(Harness& h, intptr_t item) {
  const std::vector<ModelPosted> posted = h.takePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, static_cast<unsigned>(MSG_SELECT_COMBO_ITEM));
  EXPECT_EQ(posted[0].wParam, static_cast<uintptr_t>(IDC_COLORTABLE_COMBO));
  EXPECT_EQ(posted[0].lParam, item);
}

inline void expectColoursOfFile(const ColorTable* table, int count, int seed) {
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, count);
  for (int i = 0; i < 3 * count; ++i) ASSERT_EQ(table->colors[i], (i + seed) & 255) << i;
}

inline void initialItems(Harness& h) {
  ColourDialog d(h);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{kWeb, kSeparator, kLoad}));
  EXPECT_EQ(d.comboSelection(), 0);
}

// Loads A (768 bytes: 255 colours, the 256th not read) and then B (100 bytes:
// 33 colours, the last byte ignored); the drop-down lists B, A, the web
// palette, and item k names table k.
inline void loadsAThenB(Harness& h) {
  ColourDialog d(h);
  const std::string a = writeActFile(h, "A.act", 768, 0);
  const std::string b = writeActFile(h, "B.act", 100, 7);

  d.load(a);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"A", kWeb, kSeparator, kLoad}));
  EXPECT_EQ(d.comboSelection(), 0);
  EXPECT_EQ(d.state->currentTable, d.table(0));
  EXPECT_EQ(d.state->currentTableIndex, 0);
  expectColoursOfFile(d.table(0), 255, 0);

  d.load(b);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"B", "A", kWeb, kSeparator, kLoad}));
  EXPECT_EQ(d.comboSelection(), 0);
  EXPECT_EQ(d.state->currentTable, d.table(0));
  expectColoursOfFile(d.table(0), 33, 7);
  expectColoursOfFile(d.table(1), 255, 0);
  ASSERT_NE(d.table(2), nullptr);
  EXPECT_EQ(d.table(2)->count, 256);
  EXPECT_EQ(d.table(3), nullptr);
  EXPECT_EQ(h.fileDialogsShown(), 2);

  d.choose(1);
  EXPECT_EQ(d.state->currentTable, d.table(1));
  EXPECT_EQ(d.state->currentTableIndex, 1);
  d.choose(2);
  EXPECT_EQ(d.state->currentTable, d.table(2));
  EXPECT_EQ(d.state->currentTableIndex, 2);
  d.choose(0);
  EXPECT_EQ(d.state->currentTable, d.table(0));
  EXPECT_EQ(d.state->currentTableIndex, 0);
  EXPECT_EQ(h.fileDialogsShown(), 2);
  EXPECT_TRUE(h.takePosted().empty());
}

// The separator switches no table; the drop-down is sent back to the item of
// the table in use.
inline void separatorReturnsToTheTableInUse(Harness& h) {
  ColourDialog d(h);
  d.load(writeActFile(h, "A.act", 30, 1));
  d.load(writeActFile(h, "B.act", 30, 2));
  d.choose(1);
  h.takePosted();
  ColorTable* inUse = d.state->currentTable;

  d.choose(3);
  EXPECT_EQ(d.state->currentTable, inUse);
  EXPECT_EQ(d.state->currentTableIndex, 1);
  expectSelectComboItemPosted(h, 1);
  EXPECT_EQ(h.fileDialogsShown(), 2);
  EXPECT_EQ(d.tableCount(), 3);
}

// With the web palette alone the separator is item 1 and leads back to item 0.
inline void separatorWithTheWebPaletteAlone(Harness& h) {
  ColourDialog d(h);
  ColorTable* web = d.state->currentTable;
  d.choose(1);
  EXPECT_EQ(d.state->currentTable, web);
  expectSelectComboItemPosted(h, 0);
  EXPECT_EQ(h.fileDialogsShown(), 0);
}

// A cancelled or failed load after an earlier one makes table 0, the table
// loaded last, current, not the one in use before.
inline void cancelMakesTheLastLoadedTableCurrent(Harness& h) {
  ColourDialog d(h);
  d.load(writeActFile(h, "A.act", 9, 3));
  d.choose(1);  // the web palette
  ASSERT_EQ(d.state->currentTableIndex, 1);

  for (const std::string& answer : {std::string(), h.folder() + PATH_SEP_STR "missing.act"}) {
    d.choose(1);
    d.load(answer);
    EXPECT_EQ(d.state->currentTable, d.table(0)) << answer;
    EXPECT_EQ(d.state->currentTableIndex, 0);
    EXPECT_EQ(d.comboSelection(), 0);
    EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"A", kWeb, kSeparator, kLoad}));
    EXPECT_EQ(d.tableCount(), 2);
  }
}

// Without any loaded table a cancel leaves the web palette in use.
inline void cancelWithoutLoadedTables(Harness& h) {
  ColourDialog d(h);
  ColorTable* web = d.state->currentTable;
  d.load("");
  EXPECT_EQ(d.state->currentTable, web);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{kWeb, kSeparator, kLoad}));
  EXPECT_EQ(d.comboSelection(), 0);
}

inline void sameFileTwiceAndShortFiles(Harness& h) {
  ColourDialog d(h);
  const std::string a = writeActFile(h, "A.act", 6, 0);
  d.load(a);
  d.load(a);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"A", "A", kWeb, kSeparator, kLoad}));
  EXPECT_NE(d.table(0), d.table(1));
  expectColoursOfFile(d.table(0), 2, 0);
  expectColoursOfFile(d.table(1), 2, 0);

  // Shorter than one colour: a table of none, added and named all the same.
  d.load(writeActFile(h, "two bytes.act", 2, 0));
  d.load(writeActFile(h, "empty.act", 0, 0));
  EXPECT_EQ(d.comboItems(),
            (std::vector<std::string>{"empty", "two bytes", "A", "A", kWeb, kSeparator, kLoad}));
  expectColoursOfFile(d.table(0), 0, 0);
  expectColoursOfFile(d.table(1), 0, 0);
  EXPECT_EQ(d.state->currentTable, d.table(0));
}

// Choices reported while the open-file dialog is up are ignored.
inline void choicesDuringTheFileDialogAreIgnored(Harness& h) {
  ColourDialog d(h);
  d.load(writeActFile(h, "A.act", 3, 0));
  d.choose(1);
  ColorTable* web = d.state->currentTable;
  int reentered = 0;
  h.duringFileDialog([&] {
    ++reentered;
    d.choose(0);  // would make A current
    EXPECT_EQ(d.state->currentTable, web);
    d.choose(static_cast<int>(d.comboCount()) - 1);  // would open a second dialog
  });
  d.load(writeActFile(h, "B.act", 3, 0));
  EXPECT_EQ(reentered, 1);
  EXPECT_EQ(h.fileDialogsShown(), 2);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"B", "A", kWeb, kSeparator, kLoad}));
  EXPECT_EQ(d.state->currentTable, d.table(0));
  // The guard is cleared afterwards.
  d.choose(2);
  EXPECT_EQ(d.state->currentTable, web);
}

// An image whose header points past its bytes, or with endless chunks, is
// refused before the codec sees it: a message, and no table.
inline void craftedImagesAddNoTable(Harness& h) {
  ColourDialog d(h);
  const std::vector<uint8_t> offset = image_seeds::seed("palette_bmp/offset_past_the_end");
  const std::vector<uint8_t> chunks = image_seeds::pngWithChunks(1001, 0);
  for (const auto& [name, bytes] :
       {std::pair{std::string("far.bmp"), offset}, std::pair{std::string("chunks.png"), chunks}}) {
    const std::string path = h.folder() + PATH_SEP_STR + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    h.boxes().clear();
    h.answerBox(ANSWER_OK);
    d.load(path);
    ASSERT_EQ(h.boxes().size(), 1u) << name;
    EXPECT_NE(h.boxes()[0].text.find(path), std::string::npos) << h.boxes()[0].text;
    EXPECT_EQ(d.comboItems(), (std::vector<std::string>{kWeb, kSeparator, kLoad})) << name;
    EXPECT_EQ(d.tableCount(), 1) << name;
  }
}

}  // namespace colour_scenarios

// Every scenario, for SCENARIO_TEST.
#define COLOUR_TABLE_SCENARIOS(X)         \
  X(initialItems)                         \
  X(loadsAThenB)                          \
  X(separatorReturnsToTheTableInUse)      \
  X(separatorWithTheWebPaletteAlone)      \
  X(cancelMakesTheLastLoadedTableCurrent) \
  X(cancelWithoutLoadedTables)            \
  X(sameFileTwiceAndShortFiles)           \
  X(choicesDuringTheFileDialogAreIgnored) \
  X(craftedImagesAddNoTable)

#endif
