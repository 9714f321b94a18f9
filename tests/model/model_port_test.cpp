/*
 * Drives the in-memory port through the messages and dialog calls that the dialog code makes, and
 * checks its answers against those expected of the real controls. The tests build their own
 * ModelPort, so no script, record or selection carries over from one to the next. List and combo
 * tests send messages and then read the state back, by message or from the public fields. The port
 * tests queue answers first, ask the questions, then look at the records.
 */
#include "tests/model/model_port.h"

#include <gtest/gtest.h>

#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

// Messages carry a string as an integer parameter, so the pointed-to text has to live until the
// call returns.
intptr_t text(const char* s) { return reinterpret_cast<intptr_t>(s); }

// Appends item0, item1 and so on. The name dies at the end of each pass, which works because
// ModelListItem holds its text as a std::string of its own.
void fillList(ModelPort& port, int n) {
  for (int i = 0; i < n; ++i) {
    const std::string name = "item" + std::to_string(i);
    port.sendToControl(IDC_PATTERN_LIST, LBM_ADDSTRING, 0, text(name.c_str()));
  }
}

TEST(ModelList, SetSelMovesTheCaretAndAddressesAllWithMinusOne) {
  ModelPort port;
  EXPECT_EQ(listCurrentItem(port), -1);  // empty list
  fillList(port, 5);
  EXPECT_EQ(listCurrentItem(port), 0);
  // Items 3 and 1 end up selected; the caret follows the later call, so it stands at 1.
  listSend(port, LBM_SETSEL, 1, 3);
  listSend(port, LBM_SETSEL, 1, 1);
  EXPECT_EQ(listCurrentItem(port), 1);
  EXPECT_EQ(listSend(port, LBM_GETSELCOUNT), 2);
  listSend(port, LBM_SETSEL, 0, 1);  // deselecting keeps the caret
  EXPECT_EQ(listCurrentItem(port), 1);
  // Index -1 selects all five items but names no single one, so the caret stays at 1.
  listSend(port, LBM_SETSEL, 1, -1);
  EXPECT_EQ(listSend(port, LBM_GETSELCOUNT), 5);
  EXPECT_EQ(listCurrentItem(port), 1);
  selectOnlyItem(port, 4);
  EXPECT_EQ(port.selectedItems(), std::vector<int>{4});
  EXPECT_EQ(listCurrentItem(port), 4);
  // Five items have the indices 0 to 4, so 5 is the first one out of range.
  EXPECT_EQ(listSend(port, LBM_SETSEL, 1, 5), kListError);
  EXPECT_EQ(listSend(port, LBM_GETSEL, 5), kListError);
}

TEST(ModelList, DeleteShiftsSelectionWithItemsAndKeepsTheCaretPosition) {
  ModelPort port;
  fillList(port, 5);
  // Selecting 4 first and 2 second leaves the caret at 2. Deleting item 0 then shifts the selected
  // items from 2 and 4 to 1 and 3, while the caret keeps its number.
  listSend(port, LBM_SETSEL, 1, 4);
  listSend(port, LBM_SETSEL, 1, 2);
  EXPECT_EQ(listSend(port, LBM_DELETESTRING, 0), 4);  // answers the count left
  EXPECT_EQ(port.selectedItems(), (std::vector<int>{1, 3}));
  EXPECT_EQ(listCurrentItem(port), 2);  // same position, now "item3"
  // Four items are left, so 3 is the last position; deleting it forces the caret back to 2.
  listSend(port, LBM_SETCARETINDEX, 3);
  listSend(port, LBM_DELETESTRING, 3);
  EXPECT_EQ(listCurrentItem(port), 2);  // pulled back onto the last item
  EXPECT_EQ(listSend(port, LBM_DELETESTRING, 7), kListError);
}

TEST(ModelList, InsertTextAndItemData) {
  ModelPort port;
  fillList(port, 2);
  // The list becomes item0, mid, item1. Index -1 then appends at 3, and 9 is refused because it
  // lies beyond the four items.
  EXPECT_EQ(listSend(port, LBM_INSERTSTRING, 1, text("mid")), 1);
  EXPECT_EQ(listSend(port, LBM_INSERTSTRING, uintptr_t(-1), text("end")), 3);
  EXPECT_EQ(listSend(port, LBM_INSERTSTRING, 9, text("x")), kListError);
  char buffer[32];
  // The answer is the text length without the terminating zero, 3 for "mid".
  EXPECT_EQ(listSend(port, LBM_GETTEXT, 1, reinterpret_cast<intptr_t>(buffer)), 3);
  EXPECT_STREQ(buffer, "mid");
  EXPECT_EQ(listSend(port, LBM_GETTEXTLEN, 3), 3);
  listSend(port, LBM_SETITEMDATA, 2, 77);
  EXPECT_EQ(listSend(port, LBM_GETITEMDATA, 2), 77);
  EXPECT_EQ(listSend(port, LBM_GETITEMDATA, 4), kListError);
  listSend(port, LBM_RESETCONTENT);
  EXPECT_EQ(listCount(port), 0);
}

TEST(ModelCombo, SelectStringSearchesFromTheNextItemWrappingByPrefix) {
  ModelPort port;
  for (const char* s : {"Apfel", "Birne", "apfelmus", "\xC4pfel"})
    comboSend(port, IDC_COLLECTION_COMBO, CBM_ADDSTRING, 0, text(s));
  // The columns are the start index, the text, and the expected results of the prefix and the
  // whole-text search. With start 0 and "apfel" the prefix search begins at item 1 and stops at 2,
  // "apfelmus", while the exact one passes it and wraps round to 0.
  struct Case {
    int start;
    const char* text;
    intptr_t select;
    intptr_t exact;
  } cases[] = {
      {-1, "apfel", 0, 0},
      {0, "apfel", 2, 0},
      {2, "APFEL", 0, 0},
      {1, "bir", 1, -1},
      // The prefix search folds only A..Z; the exact one folds umlauts too.
      {-1, "\xE4pfel", -1, 3},
      {3, "apfelmus", 2, 2},
      {-1, "Kirsche", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(comboSend(port, IDC_COLLECTION_COMBO, CBM_FINDSTRINGEXACT, uintptr_t(c.start),
                        text(c.text)),
              c.exact);
    // A known selection before the call shows that a search without a match leaves it as it was.
    port.collectionCombo.selected = 1;
    EXPECT_EQ(
        comboSend(port, IDC_COLLECTION_COMBO, CBM_SELECTSTRING, uintptr_t(c.start), text(c.text)),
        c.select);
    EXPECT_EQ(port.collectionCombo.selected, c.select < 0 ? 1 : c.select);
  }
}

TEST(ModelCombo, SelectionFollowsInsertAndDelete) {
  ModelPort port;
  for (const char* s : {"a", "b", "c"})
    comboSend(port, IDC_COLORTABLE_COMBO, CBM_ADDSTRING, 0, text(s));
  comboSend(port, IDC_COLORTABLE_COMBO, CBM_SETCURSEL, 1);
  // Inserting before the selected item moves the selection from 1 to 2, and deleting item 0 moves
  // it back to 1. Deleting the selected item itself leaves no selection, -1.
  comboSend(port, IDC_COLORTABLE_COMBO, CBM_INSERTSTRING, 0, text("z"));
  EXPECT_EQ(comboSend(port, IDC_COLORTABLE_COMBO, CBM_GETCURSEL), 2);
  EXPECT_EQ(comboSend(port, IDC_COLORTABLE_COMBO, CBM_DELETESTRING, 0), 3);
  EXPECT_EQ(comboSend(port, IDC_COLORTABLE_COMBO, CBM_GETCURSEL), 1);
  comboSend(port, IDC_COLORTABLE_COMBO, CBM_DELETESTRING, 1);
  EXPECT_EQ(comboSend(port, IDC_COLORTABLE_COMBO, CBM_GETCURSEL), -1);
  EXPECT_EQ(comboSend(port, IDC_COLORTABLE_COMBO, CBM_SETCURSEL, 5), kListError);
}

TEST(ModelPort, AnswersFromScriptsAndCountsUnscriptedQuestions) {
  ModelPort port;
  EditorState state{};
  // One answer for three boxes: the first takes it, the other two fall back to the defaults and
  // raise `unscripted` to 2.
  port.boxAnswers = {ANSWER_YES};
  EXPECT_EQ(port.messageBox(BoxOwner::None, "frage", "BESTÄTIGUNG", BOX_YESNO | BOX_ICON_QUESTION),
            ANSWER_YES);
  EXPECT_EQ(port.messageBox(BoxOwner::Dialog, "noch eine", "", BOX_YESNO), ANSWER_NO);
  EXPECT_EQ(port.messageBox(BoxOwner::Dialog, "fehler", "FEHLER", BOX_OK), ANSWER_OK);
  EXPECT_EQ(port.unscripted, 2);
  ASSERT_EQ(port.boxes.size(), 3u);
  EXPECT_EQ(port.boxes[0].text, "frage");
  EXPECT_EQ(port.boxes[1].owner, BoxOwner::Dialog);

  // The name buffer holds its length in byte 0 and the characters after it. A cancelled dialog
  // leaves it alone, so the second dialog opens with "alt" again.
  uint8_t name[256] = {3, 'a', 'l', 't'};
  port.patternNames = {{false, ""}, {true, "neu"}};
  EXPECT_FALSE(port.askPatternName(state, name));
  EXPECT_EQ(name[0], 3);
  EXPECT_TRUE(port.askPatternName(state, name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "neu");
  EXPECT_EQ(port.patternNamesShown, (std::vector<std::string>{"alt", "alt"}));
  EXPECT_FALSE(port.askCollectionName(state, name));
  EXPECT_EQ(port.unscripted, 3);

  // Eight bytes hold seven characters and the terminating zero, exactly "C:\lang".
  char path[8];
  port.colorTableFiles = {"", "C:\\lang\\datei.act"};
  EXPECT_FALSE(port.chooseColorTableFile(path, sizeof path));
  EXPECT_TRUE(port.chooseColorTableFile(path, sizeof path));
  EXPECT_STREQ(path, "C:\\lang");  // cut to the buffer
}

TEST(ModelPort, RecordsRepaintsPostsRadiosAndFocus) {
  ModelPort port;
  // Only the grid gets a rectangle here; the pattern list is still told apart by its distinct
  // default one. The rectangle {1, 2, 3, 4} belongs to no control and is recorded with id 0.
  port.controlRects[IDC_GRID] = {10, 20, 70, 80};
  invalidateControl(port, IDC_GRID);
  invalidateControl(port, IDC_PATTERN_LIST);
  port.invalidateRect({1, 2, 3, 4}, false);
  EXPECT_EQ(port.invalidationCount(IDC_GRID), 1);
  EXPECT_TRUE(port.wasInvalidated(IDC_PATTERN_LIST));
  EXPECT_FALSE(port.wasInvalidated(IDC_COLOR_TABLE));
  EXPECT_EQ(port.invalidations.back().controlId, 0);

  port.postMessage(MSG_RESTORE_FOCUS, 1, 2);
  port.postMessage(MSG_REFRESH_SELECTION, 0, 0);
  const std::vector<ModelPosted> posted = port.takePosted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, unsigned(MSG_RESTORE_FOCUS));
  EXPECT_TRUE(port.posted.empty());

  EditorState state{};
  state.currentSize = 5;
  checkSizeRadio(&state, port);
  EXPECT_EQ(port.checkedRadio(), 6);
  port.focusDialog();
  EXPECT_EQ(port.focusCount, 1);
}

}  // namespace
