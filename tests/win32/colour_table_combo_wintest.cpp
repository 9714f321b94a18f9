// The colour-table drop-down on a real CBS_DROPDOWNLIST combo box in a hidden
// window, through the Win32 port: the same scenarios as on the model port.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>

#include "tests/scenarios/colour_table_scenarios.h"
#include "tests/win32/real_controls_harness.h"
#include "ui/control_ids.h"

namespace {
using namespace colour_scenarios;

class ColourTableComboWin32 : public scenario::ScenarioFixture<RealControlsHarness> {
 protected:
  void TearDown() override { EXPECT_TRUE(h.script().colorTableFiles.empty()); }
};
}  // namespace

#define ON_REAL_CONTROLS(name) SCENARIO_TEST(ColourTableComboWin32, colour_scenarios, name)
COLOUR_TABLE_SCENARIOS(ON_REAL_CONTROLS)

// The real control's own view of the order: the selection after the loads
// names the table in use, and the list is not sorted by the control.
TEST_F(ColourTableComboWin32, TheControlShowsTheTableInUse) {
  ColourDialog d(h);
  d.load(writeActFile(h, "Zebra.act", 6, 0));
  d.load(writeActFile(h, "Apfel.act", 6, 0));
  char shown[64] = "";
  GetWindowTextA(h.window.colorTableCombo, shown, sizeof shown);
  EXPECT_STREQ(shown, "Apfel");
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"Apfel", "Zebra", kWeb, kSeparator, kLoad}));
}
