#ifndef PATCHWERK_TESTS_SCENARIOS_SAVE_SCENARIOS_H
#define PATCHWERK_TESTS_SCENARIOS_SAVE_SCENARIOS_H
// Scenarios of saving beside other processes and of a save that fails before
// the dialog closes, on the harness of the collection scenarios: natively on
// the model port and under Wine on real controls. Another process is played
// by the test itself: it writes a collection file behind the dialog's back,
// or holds the folder's save lock.
#include "patterns/editor.h"
#include "patterns/pattern_list.h"
#include "support/string_table.h"
#include "tests/scenarios/collection_scenarios.h"
#include "ui/window_utils.h"

namespace save_scenarios {
using namespace collection_scenarios;

const char* const kCannotSave = "Die Sammlung 'Apfel.col' konnte nicht gespeichert werden.";

// The patterns' names of a collection file of version 2, in file order.
inline std::vector<std::string> namesInFile(const std::string& bytes) {
  std::vector<std::string> names;
  for (size_t at = 4; at + 812 <= bytes.size(); at += 812)
    names.push_back(bytes.substr(at + 1, static_cast<uint8_t>(bytes[at])));
  return names;
}

// Another program saved the collection since it was read, and the user
// changed a pattern that was read: the save asks, and either replaces the
// file or keeps it and saves under a new name.
inline void changedFileIsNeverWrittenOverSilently(Harness& h) {
  const std::string other = be32(2) + recordBytes("Fremd 1", 2) + recordBytes("Fremd 2", 3);
  for (int answer : {ANSWER_YES, ANSWER_NO}) {
    CollectionDialog d(h);
    removeFile(d.path("Apfel (2).col").c_str());
    d.start({"Apfel", "Birne"}, "Apfel");
    resizePattern(d.port(), d.state, 5, true);  // "Muster von Apfel", as read
    ASSERT_EQ(newPattern(d.port(), d.state), 0);
    d.writeFile("Apfel.col", other);  // behind the dialog's back
    h.answerBox(answer);
    EXPECT_TRUE(saveCurrentCollection(d.port(), d.state)) << answer;
    ASSERT_EQ(h.boxes().size(), 1u) << answer;
    expectBox(h.boxes()[0],
              "Die Sammlung 'Apfel.col' wurde seit dem Lesen von einem anderen Programm "
              "ge\xE4ndert. Durch Ihre Fassung ersetzen? Bei Nein wird Ihre Fassung als neue "
              "Sammlung 'Apfel (2)' gespeichert.",
              "BEST\xC4TIGUNG", BOX_YESNO | BOX_ICON_QUESTION, BoxOwner::Dialog);
    const std::vector<std::string> ours = {"F\xFCllen mit 1", "Muster von Apfel"};
    if (answer == ANSWER_YES) {
      EXPECT_EQ(namesInFile(d.bytesOf("Apfel.col")), ours);
      EXPECT_EQ(d.current(), "Apfel.col");
      EXPECT_FALSE(d.exists("Apfel (2).col"));
    } else {
      EXPECT_EQ(d.bytesOf("Apfel.col"), other);
      EXPECT_EQ(namesInFile(d.bytesOf("Apfel (2).col")), ours);
      EXPECT_EQ(d.current(), "Apfel (2).col");
      EXPECT_EQ(d.state.currentCollectionIndex, 2);
      EXPECT_EQ(d.comboItems(), d.expectedCombo());
      EXPECT_EQ(d.remembered(), "Apfel (2)");
    }
    EXPECT_EQ(d.state.currentCollection->dirty, 0);
    // Saved now: the next save finds its own file and asks nothing.
    ASSERT_EQ(newPattern(d.port(), d.state), 0);
    EXPECT_TRUE(saveCurrentCollection(d.port(), d.state));
    EXPECT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
    h.boxes().clear();
    h.takePosted();
  }
}

// Only patterns were added since the read: each save appends them to what
// another program saved meanwhile, asking nothing and losing nothing; a
// change to a pattern that was read asks again.
inline void addsJoinWhatAnotherProgramSaved(Harness& h) {
  CollectionDialog d(h);
  removeFile(d.path("Apfel (2).col").c_str());
  d.start({"Apfel", "Birne"}, "Apfel");
  const std::string other = be32(2) + recordBytes("Fremd", 2) + recordBytes("F\xFCllen mit 1", 3);
  ASSERT_EQ(newPattern(d.port(), d.state), 0);
  d.writeFile("Apfel.col", other);  // behind the dialog's back
  EXPECT_TRUE(saveCurrentCollection(d.port(), d.state));
  EXPECT_TRUE(h.boxes().empty());
  EXPECT_EQ(namesInFile(d.bytesOf("Apfel.col")),
            (std::vector<std::string>{"Fremd", "F\xFCllen mit 1", "F\xFCllen mit 1_1"}));
  EXPECT_EQ(d.state.currentCollection->dirty, 0);
  // The next add goes in once, beside the first.
  ASSERT_EQ(newPattern(d.port(), d.state), 0);
  EXPECT_TRUE(saveCurrentCollection(d.port(), d.state));
  EXPECT_TRUE(h.boxes().empty());
  const std::string merged = d.bytesOf("Apfel.col");
  EXPECT_EQ(namesInFile(merged),
            (std::vector<std::string>{"Fremd", "F\xFCllen mit 1", "F\xFCllen mit 1_1",
                                      "F\xFCllen mit 2"}));
  // A pattern that was read, changed: the question, and No keeps the file.
  selectOnlyItem(d.port(), d.state.patternCount - 1);  // "Muster von Apfel", by name the last
  resizePattern(d.port(), d.state, 4, true);
  h.answerBox(ANSWER_NO);
  EXPECT_TRUE(saveCurrentCollection(d.port(), d.state));
  ASSERT_EQ(h.boxes().size(), 1u);
  EXPECT_EQ(d.bytesOf("Apfel.col"), merged);
  EXPECT_EQ(d.current(), "Apfel (2).col");
  EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
  h.boxes().clear();
  h.takePosted();
}

// A save meets another process's save lock: it waits, then reports string 32
// rather than writing; once the lock is gone it saves.
inline void saveThatMeetsALockReportsIt(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  const std::string old = d.bytesOf("Apfel.col");
  ASSERT_EQ(newPattern(d.port(), d.state), 0);
  FolderLock* other = lockFolder(h.folder().c_str(), kSaveFilePrefix, 0);
  ASSERT_NE(other, nullptr);
  const int wait = storeLockWaitMilliseconds;
  storeLockWaitMilliseconds = 100;
  h.answerBox(ANSWER_OK);
  EXPECT_FALSE(saveCurrentCollection(d.port(), d.state));
  storeLockWaitMilliseconds = wait;
  ASSERT_EQ(h.boxes().size(), 1u);
  EXPECT_EQ(h.boxes()[0].text, kCannotSave);
  EXPECT_EQ(d.bytesOf("Apfel.col"), old);
  EXPECT_EQ(d.state.currentCollection->dirty, 1);
  unlockFolder(other);
  EXPECT_TRUE(saveCurrentCollection(d.port(), d.state));
  EXPECT_EQ(namesInFile(d.bytesOf("Apfel.col")).size(), 2u);
  EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
}

// Temporary files of saves that ended with their process go at the next
// start and are never listed; while a save runs (its lock held) they stay.
inline void leftoverTemporaryFilesGoAtTheStart(Harness& h) {
  const std::vector<std::string> leftovers = {"Patchwerk-Speichern.tmp",
                                              "Patchwerk-Speichern-0000abcd-7.tmp"};
  for (bool saveRunning : {true, false}) {
    CollectionDialog d(h);
    for (const std::string& name : leftovers) d.writeFile(name, "halb");
    d.writeFile("Andere.tmp", "bleibt");
    FolderLock* other = saveRunning ? lockFolder(h.folder().c_str(), kSaveFilePrefix, 0) : nullptr;
    d.start({"Apfel"});
    unlockFolder(other);
    EXPECT_EQ(d.listed(), std::vector<std::string>{"Apfel"});
    for (const std::string& name : leftovers) EXPECT_EQ(d.exists(name), saveRunning) << name;
    EXPECT_TRUE(d.exists("Andere.tmp"));
  }
}

// "&Füllen" and "Abbrechen" answered Yes after a save that failed: string 32,
// then the question whether to go on without saving; Yes closes and leaves
// the file as it was, No keeps the dialog.
inline void failedSaveBeforeClosingLetsTheUserGoOn(Harness& h) {
  const std::string fill =
      "Die Sammlung 'Apfel.col' konnte nicht gespeichert werden. Trotzdem f\xFCllen? Die "
      "\xC4nderungen an der Sammlung gehen dann verloren.";
  const std::string close =
      "Die Sammlung 'Apfel.col' konnte nicht gespeichert werden. Trotzdem schlie\xDF"
      "en? Die \xC4nderungen an der Sammlung gehen dann verloren.";
  struct {
    const char* what;
    bool cancel;  // "Abbrechen": first the question whether to save
    int answer;
  } cases[] = {
      {"fill, Yes", false, ANSWER_YES},
      {"fill, No", false, ANSWER_NO},
      {"cancel, Yes", true, ANSWER_YES},
      {"cancel, No", true, ANSWER_NO},
  };
  for (const auto& c : cases) {
    CollectionDialog d(h);
    d.start({"Apfel"});
    const std::string old = d.bytesOf("Apfel.col");
    ASSERT_EQ(newPattern(d.port(), d.state), 0);
    fileFaults.failTemporaryAt = 1;  // as in a folder that cannot be written
    if (c.cancel) h.answerBox(ANSWER_YES);
    h.answerBox(ANSWER_OK);
    h.answerBox(c.answer);
    const bool closes = saveBeforeClosing(d.port(), d.state, c.cancel,
                                          c.cancel ? STR_CLOSE_ANYWAY : STR_FILL_ANYWAY);
    EXPECT_EQ(closes, c.answer == ANSWER_YES) << c.what;
    ASSERT_EQ(h.boxes().size(), c.cancel ? 3u : 2u) << c.what;
    const size_t first = c.cancel ? 1 : 0;
    expectBox(h.boxes()[first], kCannotSave, "FEHLER", BOX_OK | BOX_ICON_WARNING, BoxOwner::Dialog);
    expectBox(h.boxes()[first + 1], c.cancel ? close : fill, "BEST\xC4TIGUNG",
              BOX_YESNO | BOX_ICON_QUESTION, BoxOwner::Dialog);
    EXPECT_EQ(d.bytesOf("Apfel.col"), old) << c.what;
    EXPECT_EQ(d.state.currentCollection->dirty, 1) << c.what;
    EXPECT_EQ(h.unusedOrMissingAnswers(), 0) << c.what;
    h.boxes().clear();
  }
}

}  // namespace save_scenarios

// Every scenario, for SCENARIO_TEST.
#define SAVE_SCENARIOS(X)                  \
  X(changedFileIsNeverWrittenOverSilently) \
  X(addsJoinWhatAnotherProgramSaved)       \
  X(saveThatMeetsALockReportsIt)           \
  X(leftoverTemporaryFilesGoAtTheStart)    \
  X(failedSaveBeforeClosingLetsTheUserGoOn)

#endif
