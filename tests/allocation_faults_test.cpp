// Every allocation that a collection or colour command makes is made to fail
// in turn: the command is run once to count its allocations, then once per
// allocation with that one failing. After each run the lists must mirror
// what they show, the clipboard must be intact, nothing may leak, and a save
// afterwards (as "&Füllen" makes) must not lose a pattern that was saved.
#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "colour/nearest_colour.h"
#include "patterns/generate.h"
#include "tests/faults/fault_dialog.h"

namespace {
using faults::FaultDialog;

// One row of the test. setup and run are separate so that only the allocations made in run are
// counted and made to fail.
struct Command {
  const char* name;
  std::function<void(FaultDialog&)> setup;
  std::function<void(FaultDialog&)> run;
  std::vector<std::string> givenUp;  // collections the command deletes on purpose
  // The command leaves the current collection or table for its one caller to
  // set (deleteCollection: none; loadColorTableFile: the new table's place).
  bool callerChoosesCurrent = false;
};

// GoogleTest finds this by its signature and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

// Differs from typicalClean only in the flag; the clean form serves the rows that call
// readCollection, switchCollection and deleteCollection directly.
void typical(FaultDialog& d) { d.startTypical(true); }
void typicalClean(FaultDialog& d) { d.startTypical(false); }
// With a single collection file, a delete takes the path for the last collection.
void onlyOneCollection(FaultDialog& d) {
  d.writeCollectionFile("Apfel", {"Rot", "Gelb"});
  d.start("Apfel");
  d.fillClipboard();
}
// Does not call start: choosing the first collection is the command under test, so setup only
// writes the files, one of them without patterns, and prepares the last name and the colour table
// list.
void filesOnly(FaultDialog& d) {
  d.writeCollectionFile("Apfel", {"Rot", "Gelb", "Gruen"});
  d.writeCollectionFile("Birne", {"Braun"});
  d.writeCollectionFile("Leer", {});
  setPString(d.lastCollection, "Apfel");
  fillColorTableCombo(d.port);
}

// Counting from the end keeps the rows independent of how many collections are listed. Distance 1
// is the last item, as indexes start at 0: of 9 items it is index 8. The rows use 1 for delete, 2
// for rename, 3 for new and 4 for the separator.
int collectionItemFromEnd(FaultDialog& d, int distance) {
  return d.comboCount(IDC_COLLECTION_COMBO) - distance;
}

// The run functions capture nothing and work only on the dialog they are given, so a row can be
// repeated on a fresh one for each failing allocation. A row that omits the last field expects a
// valid current collection and table afterwards.
std::vector<Command> commands() {
  return {
      {"readCollection", typicalClean, [](FaultDialog& d) { readCollection(d.port, d.state); }, {}},
      {"writeCollection",
       typical,
       [](FaultDialog& d) { writeCollection(d.port, d.state, false); },
       {}},
      {"switchCollection",
       typicalClean,
       [](FaultDialog& d) { switchCollection(d.port, d.state, 1, true, true, true); },
       {}},
      {"newCollection",
       typical,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Kirsche"});
         newCollection(d.port, d.state);
       },
       {}},
      {"renameCollection",
       typical,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Pflaume"});
         renameCollection(d.port, d.state);
       },
       {}},
      {"deleteCollection",
       typicalClean,
       [](FaultDialog& d) { deleteCollection(d.port, d.state); },
       {"Apfel.col"},
       true},
      {"deleteCollection, the last one",
       onlyOneCollection,
       [](FaultDialog& d) { deleteCollection(d.port, d.state); },
       {"Apfel.col"}},
      {"chooseInitialCollection",
       filesOnly,
       [](FaultDialog& d) { chooseInitialCollection(d.port, d.state, d.lastCollection); },
       {}},
      {"onCollectionComboChange, delete",
       typical,
       [](FaultDialog& d) {
         // The answer is queued before the item is chosen; the rows that call deleteCollection
         // directly queue none. The last field stays false here, because the combo handler is the
         // caller that has to set a new current collection.
         d.port.boxAnswers.push_back(ANSWER_YES);
         d.choose(IDC_COLLECTION_COMBO, collectionItemFromEnd(d, 1));
       },
       {"Apfel.col"}},
      {"onCollectionComboChange, delete the last one",
       onlyOneCollection,
       [](FaultDialog& d) {
         d.port.boxAnswers.push_back(ANSWER_YES);
         d.choose(IDC_COLLECTION_COMBO, collectionItemFromEnd(d, 1));
       },
       {"Apfel.col"}},
      {"onCollectionComboChange, rename",
       typical,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Pflaume"});
         d.choose(IDC_COLLECTION_COMBO, collectionItemFromEnd(d, 2));
       },
       {}},
      {"onCollectionComboChange, new",
       typical,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Kirsche"});
         d.choose(IDC_COLLECTION_COMBO, collectionItemFromEnd(d, 3));
       },
       {}},
      {"onCollectionComboChange, separator",
       typical,
       [](FaultDialog& d) { d.choose(IDC_COLLECTION_COMBO, collectionItemFromEnd(d, 4)); },
       {}},
      {"onCollectionComboChange, another collection",
       typical,
       [](FaultDialog& d) { d.choose(IDC_COLLECTION_COMBO, 1); },
       {}},
      {"onCollectionComboChange, the same collection",
       typical,
       [](FaultDialog& d) { d.choose(IDC_COLLECTION_COMBO, 0); },
       {}},
      {"loadColorTableFile",
       typical,
       [](FaultDialog& d) {
         // The file is written in run, not in setup, so this step lies inside the counted stretch
         // too.
         d.writeColourTable("Zwei.act", 200);
         d.port.colorTableFiles.push_back(d.path("Zwei.act"));
         loadColorTableFile(d.port, d.state);
       },
       {},
       true},
      {"selectColorTable",
       typical,
       [](FaultDialog& d) { selectColorTable(d.port, d.state, 1); },
       {}},
      {"onColorTableComboChange, load",
       typical,
       [](FaultDialog& d) {
         d.writeColourTable("Zwei.act", 200);
         d.port.colorTableFiles.push_back(d.path("Zwei.act"));
         // The load entry is the last item, and the separator used further down is the one before
         // it.
         d.choose(IDC_COLORTABLE_COMBO, d.comboCount(IDC_COLORTABLE_COMBO) - 1);
       },
       {}},
      {"onColorTableComboChange, a table",
       typical,
       [](FaultDialog& d) { d.choose(IDC_COLORTABLE_COMBO, 1); },
       {}},
      {"onColorTableComboChange, separator",
       typical,
       [](FaultDialog& d) {
         d.choose(IDC_COLORTABLE_COMBO, d.comboCount(IDC_COLORTABLE_COMBO) - 2);
       },
       {}},
      {"nearestColor",
       typical,
       [](FaultDialog& d) {
         // The colour found is not checked; the row is only about what a failed allocation does to
         // the dialog's state.
         const uint16_t grey[3] = {128, 128, 128};
         nearestColor(d.state, grey);
       },
       {}},
      {"generatePattern",
       typical,
       [](FaultDialog& d) {
         d.state.targetColor[0] = 200;
         d.state.targetColor[1] = 30;
         d.state.targetColor[2] = 90;
         generatePattern(d.port, d.state);
       },
       {}},
  };
}

class AllocationFaults : public ::testing::TestWithParam<Command> {};

// The first block measures the command and also proves that the checks hold when nothing fails;
// the loop then repeats the same steps with one allocation failing. Both must do the same work in
// the same order, or k would no longer cover each allocation.
TEST_P(AllocationFaults, EveryAllocationOfTheCommandMayFail) {
  const Command& c = GetParam();
  // Declared outside the block, so that the count outlives the measuring dialog, which is
  // destroyed before the loop starts.
  long reached;
  {
    FaultDialog d;
    c.setup(d);
    // Taken before the counter is read, since building this map allocates as well.
    const std::map<std::string, std::string> before = d.collectionFiles();
    const long start = allocationCount();
    c.run(d);
    // A difference, because the counter already includes the setup: 1200 before and 1207 after
    // give 7, and k runs from 1 to 7. With 0 the loop is skipped.
    reached = allocationCount() - start;
    d.expectConsistent("without a failure", c.callerChoosesCurrent);
    d.expectNoSavedPatternLost(before, c.givenUp, "without a failure");
    d.releaseAndExpectNoLeak("without a failure");
  }
  std::printf("[ points   ] %s: %ld allocations\n", c.name, reached);
  RecordProperty("allocation_points", static_cast<int>(reached));
  for (long k = 1; k <= reached; ++k) {
    // Built before the failure is armed; otherwise its own allocations could use up the count.
    const std::string context =
        std::string(c.name) + ", allocation " + std::to_string(k) + " fails";
    FaultDialog d;
    c.setup(d);
    const std::map<std::string, std::string> before = d.collectionFiles();
    // Armed only after setup and the snapshot, so that k counts the allocations of run alone, as
    // in the measuring block.
    failAllocationAt(k);
    c.run(d);
    // Disarmed before the checks, which need memory themselves, and in case the run ended before
    // reaching allocation k.
    failAllocationAt(0);
    d.expectConsistent(context, c.callerChoosesCurrent);
    d.expectNoSavedPatternLost(before, c.givenUp, context);
    d.releaseAndExpectNoLeak(context);
    // HasFailure covers the whole test, so a failure in the measuring block also ends the loop
    // after k = 1.
    if (::testing::Test::HasFailure()) break;  // one failing point tells enough
  }
}

// GoogleTest allows only letters, digits and underscores in a parameter's test name and refuses
// duplicates, so the row names, with their commas and spaces, go through testName and must stay
// distinct.
INSTANTIATE_TEST_SUITE_P(CollectionAndColourCommands, AllocationFaults,
                         ::testing::ValuesIn(commands()), faults::testName<Command>);
}  // namespace
