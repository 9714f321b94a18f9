// The colour-table drop-down and the loading of .act files on the model port.
// The scenarios are shared with the Wine test on a real combo box.
#include "colour/colour_table_combo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "colour/colour_table.h"
#include "colour/colour_table_file.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "tests/model/model_harness.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/colour_table_scenarios.h"
#include "ui/control_ids.h"

namespace {
using namespace colour_scenarios;

// The model port, with a drop-down that can refuse new items.
struct RefusingModelPort : ModelPort {
  bool refuseInserts = false;
  intptr_t sendToControl(int controlId, unsigned message, uintptr_t wParam,
                         intptr_t lParam) override {
    if (refuseInserts && controlId == IDC_COLORTABLE_COMBO && message == CBM_INSERTSTRING)
      return -2;
    return ModelPort::sendToControl(controlId, message, wParam, lParam);
  }
};

class ColourTableCombo : public scenario::ScenarioFixture<ModelHarnessOf<RefusingModelPort>> {
 protected:
  void TearDown() override {
    EXPECT_EQ(h.model.unscripted, 0);
    EXPECT_TRUE(h.model.colorTableFiles.empty());
    EXPECT_TRUE(h.model.sentToUnknownControl.empty());
  }
};
}  // namespace

#define ON_MODEL(name) SCENARIO_TEST(ColourTableCombo, colour_scenarios, name)
COLOUR_TABLE_SCENARIOS(ON_MODEL)

TEST_F(ColourTableCombo, ChoosingATableRepaintsThePaletteViewAndKeepsTheSelectedColour) {
  ColourDialog d(h);
  d.load(writeActFile(h, "A.act", 12, 0));
  d.state->selectedColor = 200;
  h.model.invalidations.clear();
  d.choose(1);
  EXPECT_EQ(h.model.invalidationCount(IDC_COLOR_TABLE), 1);
  EXPECT_EQ(d.state->selectedColor, 200);
  d.choose(0);  // 4 colours only: the selection stays where it was
  EXPECT_EQ(d.state->selectedColor, 200);
  EXPECT_EQ(h.model.invalidationCount(IDC_COLOR_TABLE), 2);
}

TEST_F(ColourTableCombo, ResultsOfLoading) {
  ColourDialog d(h);
  const std::string a = writeActFile(h, "A.act", 9, 0);
  h.answerFileDialog(a);
  EXPECT_EQ(loadColorTableFile(h.port(), *d.state), 0);
  h.answerFileDialog("");
  EXPECT_EQ(loadColorTableFile(h.port(), *d.state), -23);
  h.answerFileDialog(h.folder() + PATH_SEP_STR "missing.act");
  EXPECT_EQ(loadColorTableFile(h.port(), *d.state), -23);
  EXPECT_EQ(d.tableCount(), 2);
  // Loading alone neither switches the table nor moves the drop-down.
  EXPECT_EQ(d.state->currentTable, d.table(1));
  EXPECT_EQ(d.comboSelection(), 1);
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"A", kWeb, kSeparator, kLoad}));
}

TEST_F(ColourTableCombo, OutOfMemoryAddsNothing) {
  ColourDialog d(h);
  const std::string a = writeActFile(h, "A.act", 9, 0);
  const long live = liveBlockCount();
  // 1: the node, before any dialog; 2: the colours, after the file was opened.
  for (long failing : {1L, 2L}) {
    if (failing == 2) h.answerFileDialog(a);
    const int dialogsBefore = h.fileDialogsShown();
    failAllocationAt(failing);
    EXPECT_EQ(loadColorTableFile(h.port(), *d.state), -108) << failing;
    failAllocationAt(0);
    EXPECT_EQ(h.fileDialogsShown(), dialogsBefore + (failing == 1 ? 0 : 1));
    EXPECT_EQ(liveBlockCount(), live);
    EXPECT_EQ(d.tableCount(), 1);
    EXPECT_EQ(d.comboItems(), (std::vector<std::string>{kWeb, kSeparator, kLoad}));
  }
}

TEST_F(ColourTableCombo, FileThatCannotBeOpened) {
  ColourDialog d(h);
  h.answerFileDialog(writeActFile(h, "A.act", 9, 0));
  fileFaults.failOpenAt = 1;
  EXPECT_EQ(loadColorTableFile(h.port(), *d.state), -23);
  fileFaults.failOpenAt = 0;
  EXPECT_EQ(d.tableCount(), 1);
  EXPECT_EQ(d.comboCount(), 3);
}

TEST_F(ColourTableCombo, ANameTheDropDownRefusesAddsNoTable) {
  ColourDialog d(h);
  h.answerFileDialog(writeActFile(h, "A.act", 9, 0));
  const long live = liveBlockCount();
  h.model.refuseInserts = true;  // CB_ERRSPACE
  EXPECT_EQ(loadColorTableFile(h.port(), *d.state), -108);
  EXPECT_EQ(d.tableCount(), 1);
  EXPECT_EQ(liveBlockCount(), live);
}

TEST_F(ColourTableCombo, SelectColorTableStepsDownTheList) {
  ColourDialog d(h);
  d.load(writeActFile(h, "A.act", 9, 0));
  selectColorTable(h.port(), *d.state, 1);
  EXPECT_EQ(d.state->currentTable, d.table(1));
  selectColorTable(h.port(), *d.state, -3);  // no step below 0
  EXPECT_EQ(d.state->currentTable, d.table(0));
  EXPECT_EQ(d.state->currentTableIndex, 0);
  selectColorTable(h.port(), *d.state, 5);  // no such table: the one in use stays
  EXPECT_EQ(d.state->currentTable, d.table(0));
  EXPECT_EQ(d.state->currentTableIndex, 0);
}
