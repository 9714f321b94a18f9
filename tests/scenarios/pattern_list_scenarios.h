/*
 * Runs the add, copy, cut, paste, delete and rename commands on a state and a list box and checks
 * that both still agree. A scenario fills the list, sets the selection, calls a command and
 * compares names, selection, caret and current id. List item k must stand for patterns[k], which
 * expectMirrors checks. Items are sorted by name, so positions shift while ids stay, and a pattern
 * is followed by its id. Answers for dialogs and message boxes must be queued in the script before
 * the command asks for them.
 */
#ifndef PATCHWERK_TESTS_SCENARIOS_PATTERN_LIST_SCENARIOS_H
#define PATCHWERK_TESTS_SCENARIOS_PATTERN_LIST_SCENARIOS_H
// Scenarios of the pattern list commands, written once and run twice: on the
// ModelPort (patterns/pattern_list_test.cpp) and on a real list box under
// Wine (tests/win32/pattern_list_wintest.cpp). Each runner instantiates
// PATTERN_LIST_SCENARIOS with its own test macro and a fresh, empty list.
#include <functional>

#include "patterns/editor.h"
#include "support/results.h"
#include "tests/scenarios/scenario_support.h"

// The runners expand this list, so a new scenario must be added here to be run. Positions are
// counted from 0, which needs a list that is empty at the start.
#define PATTERN_LIST_SCENARIOS(X)          \
  X(DeleteLastTwoOfFive)                   \
  X(DeleteItemsOneAndTwoOfFive)            \
  X(DeleteEverything)                      \
  X(DeleteWithNothingSelected)             \
  X(CopyPositionsOneFourSix)               \
  X(PasteTwiceNumbersOn)                   \
  X(CopyWithNothingSelectedKeepsClipboard) \
  X(CutMovesTheSelectionToTheClipboard)    \
  X(LargeSelectionCutAndPastedBack)        \
  X(RenameYesReplacesTheOther)             \
  X(RenameNoAsksAgainWithTheOldName)       \
  X(RenameCancelledChangesNothing)         \
  X(RenameToOwnNameChangesNothing)         \
  X(RenameFortyCharactersStoresThirtyOne)  \
  X(RenameLetterCaseOnly)                  \
  X(RenameMovesTheItemToItsPlace)          \
  X(OrderIsBytewiseWithLettersFolded)      \
  X(EqualNamesListMirrorsArray)            \
  X(DefaultNamesFillTheFirstGap)           \
  X(AllocationFailuresKeepEverythingConsistent)

namespace scenario {

inline void DeleteLastTwoOfFive(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"A", "B", "C", "D", "E"});
  s.clean();
  selectItems(port, {3, 4});
  // Items 3 and 4 go, so position 3, where the first of them stood, no longer exists; the
  // selection falls back to the last item left, 2.
  EXPECT_EQ(deleteSelectedPatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(selectedItems(port), std::vector<int>{2});
  EXPECT_EQ(listCurrentItem(port), 2);
  EXPECT_EQ(s.state.currentPatternId, idOf(s.state, "C"));
  EXPECT_EQ(s.state.currentPattern, &s.state.patterns[2]);
  EXPECT_TRUE(s.dirty());
}

inline void DeleteItemsOneAndTwoOfFive(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"A", "B", "C", "D", "E"});
  selectItems(port, {1, 2});
  EXPECT_EQ(deleteSelectedPatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"A", "D", "E"}));
  // "D" has moved up to position 1, where the first deleted item stood, and becomes selected and
  // current.
  EXPECT_EQ(selectedItems(port), std::vector<int>{1});
  EXPECT_EQ(listCurrentItem(port), 1);
  EXPECT_EQ(s.state.currentPatternId, idOf(s.state, "D"));
}

inline void DeleteEverything(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  s.state.currentSize = 6;
  addAll(port, s.state, {"A", "B", "C"});
  s.clean();
  selectItems(port, {0, 1, 2});
  EXPECT_EQ(deleteSelectedPatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  // An emptied array is a null pointer with count 0, and the current size falls from 6 back to 2.
  EXPECT_EQ(s.state.patterns, nullptr);
  EXPECT_EQ(s.state.patternCount, 0);
  EXPECT_EQ(s.state.currentSize, 2);
  EXPECT_TRUE(s.dirty());
  EXPECT_TRUE(script.wasInvalidated(IDC_GRID));
  // The editor's id names no record now: painting and undo change nothing.
  EXPECT_EQ(commitEditor(port, s.state), -1);
}

inline void DeleteWithNothingSelected(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"A", "B"});
  s.clean();
  // As with LB_SETSEL, the index -1 applies the change, here deselecting, to all items. Delete
  // then has nothing to do and gives 0, not an error.
  listSend(port, LBM_SETSEL, 0, -1);
  EXPECT_EQ(deleteSelectedPatterns(port, s.state), 0);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(s.dirty());
  expectMirrors(port, s.state);
}

inline void CopyPositionsOneFourSix(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"A", "B", "C", "D", "E", "F", "G"});
  s.clean();
  selectItems(port, {1, 4, 6});
  EXPECT_EQ(copySelectedPatterns(port, s.state), 0);
  // The clipboard is filled from the highest selected position down: 6, 4, 1.
  EXPECT_EQ(clipboardNames(s.state), (std::vector<std::string>{"G", "E", "B"}));
  EXPECT_EQ(s.state.clipboard[0].id, idOf(s.state, "G"));  // copies keep their ids
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(selectedItems(port), (std::vector<int>{1, 4, 6}));

  // "B", "E" and "G" still exist, so each pasted copy gets the suffix _1 and a new id.
  EXPECT_EQ(pastePatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state),
            (std::vector<std::string>{"A", "B", "B_1", "C", "D", "E", "E_1", "F", "G", "G_1"}));
  // Added in clipboard order: G's copy first, B's last.
  EXPECT_LT(idOf(s.state, "G_1"), idOf(s.state, "E_1"));
  EXPECT_LT(idOf(s.state, "E_1"), idOf(s.state, "B_1"));
  EXPECT_GT(idOf(s.state, "G_1"), idOf(s.state, "G"));
  // Each copy sorts right behind its original, at 2, 6 and 9. The caret goes to the pattern added
  // last, "B_1", not to the highest position.
  EXPECT_EQ(selectedItems(port), (std::vector<int>{2, 6, 9}));
  EXPECT_EQ(listCurrentItem(port), 2);
  EXPECT_EQ(s.state.currentPatternId, idOf(s.state, "B_1"));
  EXPECT_TRUE(s.dirty());
}

inline void PasteTwiceNumbersOn(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"Muster"});
  EXPECT_EQ(copySelectedPatterns(port, s.state), 0);
  EXPECT_EQ(pastePatterns(port, s.state), 0);
  EXPECT_EQ(pastePatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"Muster", "Muster_1", "Muster_2"}));
  // Pasting also stores the name it chose in the clipboard entry, which therefore ends as
  // "Muster_2" and not as "Muster".
  EXPECT_EQ(clipboardNames(s.state), std::vector<std::string>{"Muster_2"});
  EXPECT_EQ(selectedItems(port), std::vector<int>{2});
}

inline void CopyWithNothingSelectedKeepsClipboard(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"A", "B"});
  selectItems(port, {0});
  EXPECT_EQ(copySelectedPatterns(port, s.state), 0);
  // The second copy finds nothing selected and gives 0 without emptying the clipboard, so "A" from
  // the first copy remains.
  listSend(port, LBM_SETSEL, 0, -1);
  EXPECT_EQ(copySelectedPatterns(port, s.state), 0);
  EXPECT_EQ(clipboardNames(s.state), std::vector<std::string>{"A"});
}

inline void CutMovesTheSelectionToTheClipboard(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state, {"A", "B", "C"});
  selectItems(port, {0, 2});
  EXPECT_EQ(cutSelectedPatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state), std::vector<std::string>{"B"});
  EXPECT_EQ(clipboardNames(s.state), (std::vector<std::string>{"C", "A"}));
  // Cutting took "A" and "C" out of the array, so the pasted patterns need no suffix, unlike after
  // a copy.
  EXPECT_EQ(pastePatterns(port, s.state), 0);  // the names are free again
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"A", "B", "C"}));
  expectMirrors(port, s.state);
}

// More items selected than the commands keep room for: the selection is then
// read into a block of its own, which may fail like any other.
inline void LargeSelectionCutAndPastedBack(Harness& h) {
  Port& port = h.port();
  Session s;
  std::vector<std::string> all;
  // The numbers all have four digits, 1000 to 1299, so the bytewise order is the order of k and
  // position k holds name k.
  for (int k = 0; k < 300; ++k) all.push_back("M" + std::to_string(1000 + k));
  addAll(port, s.state, all);
  std::vector<int> chosen;
  for (int k = 0; k < 300; ++k)
    if (k % 15 != 7) chosen.push_back(k);  // 280 of them
  selectItems(port, chosen);
  s.clean();
  // Makes the first allocation of the command fail; 0 turns this off again. Delete must give up
  // before it touches the array, the selection or the dirty mark.
  failAllocationAt(1);
  EXPECT_EQ(deleteSelectedPatterns(port, s.state), RESULT_OUT_OF_MEMORY);
  failAllocationAt(0);
  EXPECT_EQ(names(s.state), all);
  EXPECT_EQ(selectedItems(port), chosen);
  EXPECT_FALSE(s.dirty());

  EXPECT_EQ(cutSelectedPatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  std::vector<std::string> kept, cut;
  for (int k = 0; k < 300; ++k) (k % 15 == 7 ? kept : cut).push_back(all[k]);
  EXPECT_EQ(names(s.state), kept);
  EXPECT_EQ(clipboardNames(s.state), std::vector<std::string>(cut.rbegin(), cut.rend()));
  EXPECT_EQ(pastePatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state), all);
  EXPECT_EQ(selectedItems(port), chosen);
}

inline void RenameYesReplacesTheOther(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"A", "B", "C"});
  selectOnlyItem(port, 0);
  const int32_t idA = idOf(s.state, "A");
  s.clean();
  // "C" belongs to another pattern, so the command asks before replacing it. Yes removes the old
  // "C" and renames "A", which keeps its id.
  script.patternNames = {{true, "C"}};
  script.boxAnswers = {ANSWER_YES};
  EXPECT_EQ(renameSelectedPattern(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(idOf(s.state, "C"), idA);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, "'C' ersetzen?");
  // \xC4 is the letter Ä in the Windows code page. The escape ends before the T only because T is
  // no hex digit; a letter from A to F there would be read as part of it.
  EXPECT_EQ(script.boxes[0].caption, "BEST\xC4TIGUNG");
  EXPECT_EQ(script.boxes[0].style, unsigned(BOX_YESNO | BOX_ICON_QUESTION));
  EXPECT_EQ(script.boxes[0].owner, BoxOwner::None);
  EXPECT_EQ(selectedItems(port), std::vector<int>{1});
  EXPECT_EQ(listCurrentItem(port), 1);
  EXPECT_EQ(s.state.currentPatternId, idA);
  EXPECT_TRUE(s.dirty());
}

inline void RenameNoAsksAgainWithTheOldName(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"A", "B", "C"});
  selectOnlyItem(port, 0);
  const int32_t idA = idOf(s.state, "A");
  script.patternNames = {{true, "B"}, {true, "D"}};
  script.boxAnswers = {ANSWER_NO};
  EXPECT_EQ(renameSelectedPattern(port, s.state), 0);
  // After No the dialog opens again with the stored name "A", not with the refused "B".
  EXPECT_EQ(script.patternNamesShown, (std::vector<std::string>{"A", "A"}));
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(idOf(s.state, "D"), idA);
  EXPECT_EQ(selectedItems(port), std::vector<int>{2});
  expectMirrors(port, s.state);
}

inline void RenameCancelledChangesNothing(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"A", "B"});
  selectOnlyItem(port, 1);
  s.clean();
  // A refused replacement and then a cancelled dialog: the command gives -1, whereas a completed
  // rename gives 0.
  script.patternNames = {{true, "A"}, {false, ""}};
  script.boxAnswers = {ANSWER_NO};
  EXPECT_EQ(renameSelectedPattern(port, s.state), -1);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(s.dirty());
  expectMirrors(port, s.state);
}

inline void RenameToOwnNameChangesNothing(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"A", "B"});
  selectOnlyItem(port, 0);
  s.clean();
  script.patternNames = {{true, "A"}};
  EXPECT_EQ(renameSelectedPattern(port, s.state), 0);
  EXPECT_TRUE(script.boxes.empty());
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(s.dirty());
}

inline void RenameFortyCharactersStoresThirtyOne(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"A"});
  const std::string forty = "Ein sehr langer Name mit vierzig Zeichen";
  ASSERT_EQ(forty.size(), 40u);
  script.patternNames = {{true, forty}};
  EXPECT_EQ(renameSelectedPattern(port, s.state), 0);
  // The name is cut after 31 characters and so ends in "vierzi".
  EXPECT_EQ(names(s.state), std::vector<std::string>{forty.substr(0, 31)});
  expectMirrors(port, s.state);
}

inline void RenameLetterCaseOnly(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"muster", "zebra"});
  selectOnlyItem(port, 0);
  s.clean();
  // The pattern must not be taken for another one of the same name, so no question comes. The
  // bytes differ, though, so the new spelling is stored and the session becomes dirty.
  script.patternNames = {{true, "Muster"}};
  EXPECT_EQ(renameSelectedPattern(port, s.state), 0);
  EXPECT_TRUE(script.boxes.empty());
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"Muster", "zebra"}));
  EXPECT_TRUE(s.dirty());
  expectMirrors(port, s.state);
}

inline void RenameMovesTheItemToItsPlace(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  Session s;
  addAll(port, s.state, {"A", "B", "C"});
  selectOnlyItem(port, 0);
  const int32_t idA = idOf(s.state, "A");
  // "Z" sorts behind the rest, so the item moves from position 0 to 2, and selection and caret
  // follow the pattern rather than the position.
  script.patternNames = {{true, "Z"}};
  EXPECT_EQ(renameSelectedPattern(port, s.state), 0);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"B", "C", "Z"}));
  EXPECT_EQ(selectedItems(port), std::vector<int>{2});
  EXPECT_EQ(listCurrentItem(port), 2);
  EXPECT_EQ(s.state.currentPatternId, idA);
  EXPECT_TRUE(script.wasInvalidated(IDC_PATTERN_LIST));
  expectMirrors(port, s.state);
}

inline void OrderIsBytewiseWithLettersFolded(Harness& h) {
  Port& port = h.port();
  Session s;
  addAll(port, s.state,
         {"\xE4hnlich", "Zebra", "F\xFCllen mit 2", "F\xFCllen mit 10", "apfel", "B"});
  // Folding puts "apfel" before "B", though the byte of a is above that of B. The character 1 is
  // below 2, so "mit 10" comes before "mit 2". The byte E4 counts as 228, above all letters of
  // ASCII; as a signed char it would be negative and sort first.
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"apfel", "B", "F\xFCllen mit 10",
                                                      "F\xFCllen mit 2", "Zebra", "\xE4hnlich"}));
  expectMirrors(port, s.state);
}

// Names equal to the comparison: whatever the unstable sort does with them,
// item k stays record k, and selection and caret stay with their records.
inline void EqualNamesListMirrorsArray(Harness& h) {
  Port& port = h.port();
  Session s;
  const std::vector<std::string> all = {"Apfel", "apfel", "APFEL", "b", "aPfel", "Apfel",
                                        "apFEL", "a",     "APFEl", "Z", "apfeL", "APfel"};
  for (const std::string& name : all) {
    ASSERT_EQ(add(port, s.state, name), 0);
    expectMirrors(port, s.state);
    // The new pattern is the one selected item, and the current one.
    const int current = listCurrentItem(port);
    ASSERT_GE(current, 0);
    EXPECT_EQ(selectedItems(port), std::vector<int>{current});
    // The item data is the pattern's id, and nextId still holds the id given last.
    EXPECT_EQ(listSend(port, LBM_GETITEMDATA, static_cast<uintptr_t>(current)), s.state.nextId);
  }
  selectItems(port, {1, 2, 5});
  EXPECT_EQ(copySelectedPatterns(port, s.state), 0);
  EXPECT_EQ(pastePatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  EXPECT_EQ(static_cast<int>(selectedItems(port).size()), 3);
  for (int i : selectedItems(port)) EXPECT_GT(s.state.patterns[i].id, 12);  // the pasted ones
  selectItems(port, {0, 3, 4, 8});
  EXPECT_EQ(deleteSelectedPatterns(port, s.state), 0);
  expectMirrors(port, s.state);
  // 12 added, 3 pasted and 4 deleted leave 11.
  EXPECT_EQ(s.state.patternCount, 11);
}

inline void DefaultNamesFillTheFirstGap(Harness& h) {
  Port& port = h.port();
  Session s;
  s.state.currentSize = 4;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(newPattern(port, s.state), 0);
    loadSelectedPattern(port, s.state, true);
  }
  EXPECT_EQ(names(s.state),
            (std::vector<std::string>{"F\xFCllen mit 1", "F\xFCllen mit 2", "F\xFCllen mit 3"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.state.patterns[i].size, 4);
    // Cell 63 lies outside size 4, so this checks that a new pattern is white in its hidden cells
    // too.
    EXPECT_EQ(s.state.patterns[i].cells.cells[63].colorIndex, 0);
    EXPECT_EQ(s.state.patterns[i].cells.cells[63].cellColor[1], 255);
  }
  // Two patterns remain after the delete. A number taken from the count would be 3, which is in
  // use; the first free one is 1, which also sorts to position 0.
  selectItems(port, {0});
  ASSERT_EQ(deleteSelectedPatterns(port, s.state), 0);
  ASSERT_EQ(newPattern(port, s.state), 0);
  EXPECT_EQ(names(s.state).front(), "F\xFCllen mit 1");
  EXPECT_EQ(selectedItems(port), std::vector<int>{0});
  expectMirrors(port, s.state);
}

// Every allocation a command makes fails in turn: the command gives -108 and
// the array, the list and the clipboard stay as they were and agree.
inline void AllocationFailuresKeepEverythingConsistent(Harness& h) {
  Port& port = h.port();
  ModelPort& script = h.script();
  // Gives the commands one signature so that the loop can run them alike. Adding needs a name as
  // well, hence the lambda, and the rename queues its answers anew for each run.
  struct Command {
    const char* name;
    std::function<int16_t(Port&, EditorState&)> run;
  };
  const Command commands[] = {
      {"add", [](Port& p, EditorState& st) { return add(p, st, "Neu"); }},
      {"new", newPattern},
      {"rename with replace",
       [&script](Port& p, EditorState& st) {
         script.patternNames = {{true, "D"}};
         script.boxAnswers = {ANSWER_YES};
         return renameSelectedPattern(p, st);
       }},
      {"delete", deleteSelectedPatterns},
      {"copy", copySelectedPatterns},
      {"paste", pastePatterns},
      {"cut", cutSelectedPatterns},
  };
  for (const Command& command : commands) {
    bool failed = true;
    // Run k lets the k-th allocation fail on a fresh setup, until the command gets through or k
    // has reached 9. A command that succeeds at run k made k - 1 allocations, so success at k = 1
    // would mean that no failure was tried.
    for (long k = 1; failed && k < 10; ++k) {
      SCOPED_TRACE(std::string(command.name) + ", allocation " + std::to_string(k));
      // The list outlives the Session, so it must be emptied to match the new, empty array.
      listSend(port, LBM_RESETCONTENT);
      Session s;
      addAll(port, s.state, {"A", "apfel", "Apfel", "B", "C", "D"});
      selectItems(port, {0, 1});
      ASSERT_EQ(copySelectedPatterns(port, s.state), 0);
      selectItems(port, {3, 2});  // caret on "Apfel" or "apfel", whichever is item 2
      loadSelectedPattern(port, s.state, false);
      s.clean();
      const std::vector<std::string> namesBefore = names(s.state);
      const std::vector<std::string> clipboardBefore = clipboardNames(s.state);
      const CellGrid gridBefore = s.state.workGrid;

      failAllocationAt(k);
      const int16_t result = command.run(port, s.state);
      // In the run that succeeds the k-th allocation has not come yet, so without this the failure
      // would hit a later setup.
      failAllocationAt(0);
      expectMirrors(port, s.state);
      for (int32_t c = 0; c < s.state.clipboardCount; ++c) EXPECT_NE(s.state.clipboard[c].id, 0);
      failed = result == RESULT_OUT_OF_MEMORY;
      if (!failed) {
        EXPECT_EQ(result, 0);
        EXPECT_GT(k, 1) << "the command allocates nothing";
        continue;
      }
      EXPECT_EQ(names(s.state), namesBefore);
      EXPECT_EQ(selectedItems(port), (std::vector<int>{2, 3}));
      EXPECT_FALSE(s.dirty());
      EXPECT_EQ(std::memcmp(&gridBefore, &s.state.workGrid, sizeof gridBefore), 0);
      // Cut copies first and then deletes. With k = 1 the copy fails and the clipboard keeps its
      // old content. From k = 2 on the copy is done and the delete fails, so the clipboard holds
      // items 3 and 2 while both stay in the list.
      if (std::string(command.name) == "cut" && k > 1) {
        EXPECT_EQ(clipboardNames(s.state),
                  (std::vector<std::string>{namesBefore[3], namesBefore[2]}));
      } else {
        EXPECT_EQ(clipboardNames(s.state), clipboardBefore);
      }
      // A rename that fails before its dialogs leaves answers queued, and these must not reach a
      // later run.
      script.patternNames.clear();
      script.boxAnswers.clear();
    }
  }
}

}  // namespace scenario

#endif
