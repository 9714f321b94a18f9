// The collection drop-down and its commands on the model port. The scenarios
// are shared with the Wine test on a real list box and combo box.
#include <gtest/gtest.h>

#include "support/memory.h"
#include "tests/model/model_harness.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_scenarios.h"
#include "tests/scenarios/save_scenarios.h"

namespace {
using namespace collection_scenarios;

using CollectionCommands = scenario::ScenarioFixture<ModelHarness>;
}  // namespace

#define ON_MODEL(name) SCENARIO_TEST(CollectionCommands, collection_scenarios, name)
COLLECTION_SCENARIOS(ON_MODEL)
#define ON_MODEL_SAVING(name) SCENARIO_TEST(CollectionCommands, save_scenarios, name)
SAVE_SCENARIOS(ON_MODEL_SAVING)

// The combo items themselves, as the model holds them.
TEST_F(CollectionCommands, ItemsOfTheModelDropDown) {
  CollectionDialog d(h);
  d.start({"Apfel"}, "Apfel");
  EXPECT_EQ(h.model.collectionCombo.items,
            (std::vector<std::string>{"Apfel", kSeparator, kNew, kRename, kDelete}));
}

// A name whose lower-case form is a file the list does not know: on a file
// system that keeps case apart it is another file, and it is made.
TEST_F(CollectionCommands, CaseOfAnUnlistedFileOnACaseSensitiveFolder) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  d.writeFile("Spaeter.col", "bleibt");
  h.answerName(true, "spaeter");
  d.chooseFromEnd(3);
  EXPECT_EQ(d.current(), "spaeter.col");
  EXPECT_EQ(d.bytesOf("Spaeter.col"), "bleibt");
}

TEST_F(CollectionCommands, NoMemoryForTheEntryCreatesNothing) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  h.answerName(true, "Neu");
  failAllocationAt(1);  // the entry is the first block the command asks for
  d.chooseFromEnd(3);
  failAllocationAt(0);
  EXPECT_EQ(d.entryNames(), std::vector<std::string>{"Apfel.col"});
  EXPECT_EQ(d.folderNames(), std::vector<std::string>{"Apfel.col"});
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  EXPECT_EQ(d.comboSelection(), 0);
}

// Before the switch at the start, the drop-down selects the first item that
// begins with the remembered name, letter case ignored.
TEST_F(CollectionCommands, ProvisionalSelectionOfTheRememberedName) {
  CollectionDialog d(h);
  for (const char* n : {"Apfel", "Kirsche", "Kirschkuchen"})
    d.writeFile(std::string(n) + ".col", "");
  setPString(d.lastCollection, "kirsch");
  fillCollectionCombo(d.port(), d.state);
  const int selected = d.comboSelection();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(d.comboItems()[selected].substr(0, 6), "Kirsch");
  setPString(d.lastCollection, "");
  freeCollections(d.state);
  fillCollectionCombo(d.port(), d.state);
  EXPECT_EQ(d.comboSelection(), 0);
}
