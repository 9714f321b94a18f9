// The collection drop-down and its commands on a real owner-drawn list box
// and a real CBS_DROPDOWNLIST combo box in a hidden window, through the Win32
// port: the same scenarios as on the model port, with the files in a folder of
// the Windows file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "dialog/win32_port.h"
#include "tests/scenarios/collection_scenarios.h"
#include "tests/scenarios/save_scenarios.h"
#include "tests/win32/real_controls_harness.h"
#include "ui/control_ids.h"

namespace {
using namespace collection_scenarios;

using CollectionCommandsWin32 = scenario::ScenarioFixture<RealControlsHarness>;
}  // namespace

#define ON_REAL_CONTROLS(name) SCENARIO_TEST(CollectionCommandsWin32, collection_scenarios, name)
COLLECTION_SCENARIOS(ON_REAL_CONTROLS)
#define ON_REAL_CONTROLS_SAVING(name) SCENARIO_TEST(CollectionCommandsWin32, save_scenarios, name)
SAVE_SCENARIOS(ON_REAL_CONTROLS_SAVING)

// The Windows file system folds letter case, so a file the list does not
// know blocks every spelling of its name.
TEST_F(CollectionCommandsWin32, UnlistedFileBlocksEverySpellingOfItsName) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  d.writeFile("Sp\xE4ter.col", "bleibt");  // Später, made after the scan
  for (const char* name : {"sp\xE4ter", "SP\xC4TER"}) {
    h.boxes().clear();
    h.answerName(true, name);
    d.chooseFromEnd(3);
    ASSERT_EQ(h.boxes().size(), 1u) << name;
    EXPECT_EQ(h.boxes()[0].text, kExists);
    EXPECT_EQ(d.entryNames(), std::vector<std::string>{"Apfel.col"});
  }
  EXPECT_EQ(d.bytesOf("Sp\xE4ter.col"), "bleibt");
}

// What the real controls show: the drop-down's own text after a switch, and
// the list box's items for the records.
TEST_F(CollectionCommandsWin32, ControlsShowTheCollectionInUse) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Birne");
  h.answerName(true, "Zitrone");
  d.chooseFromEnd(3);
  for (const ModelPosted& p : h.takePosted())
    if (p.message == MSG_SELECT_COMBO_ITEM)
      SendMessageA(h.window.collectionCombo, CB_SETCURSEL, static_cast<WPARAM>(p.lParam), 0);
  char text[64] = "";
  GetWindowTextA(h.window.collectionCombo, text, sizeof text);
  EXPECT_STREQ(text, "Zitrone");
  ASSERT_EQ(SendMessageA(h.window.list, LB_GETCOUNT, 0, 0), 1);
  char item[64] = "";
  SendMessageA(h.window.list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, "F\xFCllen mit 1");
  EXPECT_EQ(SendMessageA(h.window.list, LB_GETITEMDATA, 0, 0), d.state.patterns[0].id);
}
