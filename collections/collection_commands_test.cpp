#include "collections/collection_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collections/collection_file.h"
#include "collections/collection_test_support.h"
#include "support/file_io.h"
#include "support/pstring.h"
#include "ui/control_ids.h"
#include "ui/model_port.h"

namespace {
const char* const kSeparator = "-----------------------";
const char* const kNew = "Neue Sammlung...";
const char* const kRename = "Sammlung neu benennen...";
const char* const kDelete = "Sammlung l\xF6schen...";

// A dialog's collections over a temporary folder, driven through the model port.
struct CommandsFixture : CollectionFixture {
  ModelPort port;

  CommandsFixture() { initEditorState(state); }
  ~CommandsFixture() { fileFaults = {}; }

  // Collection files of one pattern each, then the dialog start.
  void start(const std::vector<std::string>& names, const std::string& remembered = "") {
    for (const std::string& n : names) writeCollectionFile(n, "Muster von " + n);
    setPString(lastCollection, remembered.c_str());
    chooseInitialCollection(port, state, lastCollection);
    port.takePosted();
    port.boxes.clear();
  }
  void writeCollectionFile(const std::string& name, const std::string& pattern) {
    ASSERT_TRUE(writeWholeFile(path(name + ".col"), be32(2) + recordBytes(pattern, 3)));
  }
  // The display names in the order the scan lists them.
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    for (const std::string& f : entryNames()) names.push_back(f.substr(0, f.size() - 4));
    return names;
  }
  std::vector<std::string> expectedCombo() const {
    std::vector<std::string> items = listed();
    items.insert(items.end(), {kSeparator, kNew, kRename, kDelete});
    return items;
  }
  int comboCount() const { return static_cast<int>(port.collectionCombo.items.size()); }
  int positionOf(const std::string& name) const {
    const std::vector<std::string> names = listed();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  void choose(int item) {
    port.collectionCombo.selected = item;
    onCollectionComboChange(port, state);
  }
  std::string current() const {
    return state.currentCollection ? state.currentCollection->fileName : "(none)";
  }
  std::string remembered() const { return pstringText(lastCollection); }
  std::string bytesOf(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path(name), bytes)) << name;
    return bytes;
  }
  // The posted messages end with the focus and the refresh of the selection;
  // the first one is returned (MSG_SELECT_COMBO_ITEM when there is one).
  ModelPosted postedAfterCommand() {
    std::vector<ModelPosted> posted = port.takePosted();
    EXPECT_GE(posted.size(), 2u);
    if (posted.size() < 2) return {};
    EXPECT_EQ(posted[posted.size() - 2].message, MSG_RESTORE_FOCUS);
    EXPECT_EQ(posted.back().message, MSG_REFRESH_SELECTION);
    return posted.front();
  }
  void expectSelectsCurrent(const ModelPosted& p) {
    EXPECT_EQ(p.message, MSG_SELECT_COMBO_ITEM);
    EXPECT_EQ(p.wParam, static_cast<uintptr_t>(IDC_COLLECTION_COMBO));
    EXPECT_EQ(p.lParam, state.currentCollectionIndex);
  }
};

struct CollectionCommands : CommandsFixture, ::testing::Test {};
}  // namespace

//--- the start --------------------------------------------------------------------

TEST_F(CollectionCommands, EmptyFolderStartsWithTheDefaultCollectionAndAGeneratedPattern) {
  setPString(lastCollection, "");
  chooseInitialCollection(port, state, lastCollection);
  EXPECT_EQ(entryNames(), std::vector<std::string>{"Sammlung.col"});
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  EXPECT_EQ(current(), "Sammlung.col");
  EXPECT_EQ(state.currentCollectionIndex, 0);
  EXPECT_EQ(remembered(), "Sammlung");
  ASSERT_EQ(state.patternCount, 1);
  EXPECT_EQ(state.patterns[0].size, 2);
  EXPECT_EQ(state.currentSize, 2);
  EXPECT_EQ(state.currentCollection->dirty, 1);  // written when the dialog ends
  EXPECT_EQ(bytesOf("Sammlung.col"), "");
  EXPECT_EQ(port.selectedItems(), std::vector<int>{0});
  std::vector<ModelPosted> posted = port.takePosted();
  ASSERT_FALSE(posted.empty());
  expectSelectsCurrent(posted[0]);
  EXPECT_TRUE(port.boxes.empty());
}

TEST_F(CollectionCommands, RememberedCollectionIsOpened) {
  start({"Apfel", "Birne", "Kirsche"}, "Kirsche");
  EXPECT_EQ(current(), "Kirsche.col");
  EXPECT_EQ(state.currentCollectionIndex, positionOf("Kirsche"));
  EXPECT_EQ(remembered(), "Kirsche");
  ASSERT_EQ(state.patternCount, 1);
  EXPECT_EQ(pstringText(state.patterns[0].name), "Muster von Kirsche");
  EXPECT_EQ(state.currentCollection->dirty, 0);
}

TEST(CollectionStart, UnknownRememberedNameOpensTheFirstCollection) {
  for (const char* name : {"kirsche", "KIRSCHE", "Fehlt", "Kirsche.txt.col"}) {
    CommandsFixture dialog;
    dialog.start({"Apfel", "Kirsche"}, name);
    EXPECT_EQ(dialog.state.currentCollectionIndex, 0) << name;
    EXPECT_EQ(dialog.current(), dialog.entryNames()[0]) << name;
    EXPECT_EQ(dialog.remembered(), dialog.listed()[0]) << name;
  }
}

//--- new ----------------------------------------------------------------------------

TEST_F(CollectionCommands, NewCollectionIsInsertedBeforeTheSeparatorAndWrittenAtOnce) {
  start({"Apfel", "Birne"}, "Apfel");
  state.currentCollection->dirty = 1;  // written before the command
  port.collectionNames = {{true, "Quitte"}};
  choose(comboCount() - 3);
  EXPECT_EQ(port.collectionNamesShown, std::vector<std::string>{"Neue Sammlung"});
  EXPECT_EQ(bytesOf("Apfel.col").size(), 816u);
  EXPECT_EQ(listed().back(), "Quitte");
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  EXPECT_EQ(port.collectionCombo.selected, 2);
  EXPECT_EQ(current(), "Quitte.col");
  EXPECT_EQ(state.currentCollectionIndex, 2);
  EXPECT_EQ(remembered(), "Quitte");
  // One blank pattern, in the file at once: 4 + 812 bytes.
  const std::string bytes = bytesOf("Quitte.col");
  ASSERT_EQ(bytes.size(), 816u);
  EXPECT_EQ(bytes.substr(0, 4), be32(2));
  EXPECT_EQ(bytes.substr(36, 12), cellBytes(0, 255, 255, 255));
  EXPECT_EQ(state.currentCollection->dirty, 0);
  ModelPosted first = postedAfterCommand();
  EXPECT_EQ(first.message, MSG_SELECT_COMBO_ITEM);
  EXPECT_EQ(first.lParam, 2);
  EXPECT_EQ(port.unscripted, 0);
}

TEST_F(CollectionCommands, SixtyCollectionsAreTheLimit) {
  std::vector<std::string> names;
  for (int i = 0; i < 59; ++i) names.push_back("S" + std::to_string(100 + i));
  start(names);
  port.collectionNames = {{false, ""}};
  choose(comboCount() - 3);
  EXPECT_EQ(port.collectionNamesShown.size(), 1u);  // 59: asks for a name
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_EQ(port.collectionCombo.selected, state.currentCollectionIndex);

  port.collectionNames = {{true, "S200"}};
  choose(comboCount() - 3);
  ASSERT_EQ(entryNames().size(), 60u);
  port.takePosted();
  port.collectionNamesShown.clear();
  choose(comboCount() - 3);  // 60: refuses
  EXPECT_TRUE(port.collectionNamesShown.empty());
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, "Sie k\xF6nnen h\xF6" "chstens 60 Sammlungen haben.");
  EXPECT_EQ(port.boxes[0].caption, "FEHLER");
  EXPECT_EQ(port.boxes[0].style, BOX_OK | BOX_ICON_WARNING);
  EXPECT_EQ(port.boxes[0].owner, BoxOwner::Dialog);
  EXPECT_EQ(entryNames().size(), 60u);
  EXPECT_EQ(port.collectionCombo.selected, state.currentCollectionIndex);
}

TEST_F(CollectionCommands, NewCollectionNeverTakesAnExistingName) {
  start({"Apfel"});
  ASSERT_TRUE(writeWholeFile(path("Spaeter.col"), "bleibt"));  // made after the scan
  const struct {
    const char* name;
  } cases[] = {{"apfel"}, {"APFEL"}, {"Apfel"}, {"Spaeter"}};
  for (const auto& c : cases) {
    port.boxes.clear();
    port.collectionNames = {{true, c.name}};
    choose(comboCount() - 3);
    ASSERT_EQ(port.boxes.size(), 1u) << c.name;
    EXPECT_EQ(port.boxes[0].text, "Es gibt bereits eine Sammlung mit diesem Namen.") << c.name;
    EXPECT_EQ(entryNames(), std::vector<std::string>{"Apfel.col"}) << c.name;
    EXPECT_EQ(port.collectionCombo.items, expectedCombo()) << c.name;
  }
  EXPECT_EQ(bytesOf("Spaeter.col"), "bleibt");
  EXPECT_EQ(bytesOf("Apfel.col").size(), 816u);
  EXPECT_FALSE(fileThere(path("apfel.col")));
}

TEST_F(CollectionCommands, LongNameIsCutToFitTheFileName) {
  start({"Apfel"});
  port.collectionNames = {{true, std::string(254, 'L')}};
  choose(comboCount() - 3);
  EXPECT_EQ(current(), std::string(251, 'L') + ".col");
}

//--- rename -------------------------------------------------------------------------

TEST_F(CollectionCommands, RenameReplacesTheItemAtItsPosition) {
  start({"Apfel", "Birne", "Kirsche"}, "Birne");
  const int at = state.currentCollectionIndex;
  const std::string old = bytesOf("Birne.col");
  state.currentCollection->dirty = 0;
  port.collectionNames = {{true, "Quitte"}};
  choose(comboCount() - 2);
  EXPECT_EQ(port.collectionNamesShown, std::vector<std::string>{"Birne"});
  EXPECT_FALSE(fileThere(path("Birne.col")));
  EXPECT_EQ(bytesOf("Quitte.col"), old);
  EXPECT_EQ(state.currentCollectionIndex, at);
  EXPECT_EQ(listed()[at], "Quitte");
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  EXPECT_EQ(port.collectionCombo.selected, at);
  EXPECT_EQ(remembered(), "Quitte");  // the next start opens it again
  EXPECT_EQ(state.renamingCollection, nullptr);
  postedAfterCommand();
}

TEST_F(CollectionCommands, RenameMayChangeTheCaseButNotKeepTheName) {
  start({"Apfel", "Birne"}, "Apfel");
  port.collectionNames = {{true, "Apfel"}};
  choose(comboCount() - 2);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, "Es gibt bereits eine Sammlung mit diesem Namen.");
  EXPECT_EQ(current(), "Apfel.col");

  port.boxes.clear();
  port.collectionNames = {{true, "birne"}};
  choose(comboCount() - 2);
  EXPECT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(current(), "Apfel.col");

  port.boxes.clear();
  port.collectionNames = {{true, "APFEL"}};
  choose(comboCount() - 2);
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_EQ(current(), "APFEL.col");
  EXPECT_TRUE(fileThere(path("APFEL.col")));
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
}

TEST_F(CollectionCommands, FailedRenameNamesBothPaths) {
  start({"Apfel"});
  ASSERT_TRUE(writeWholeFile(path("Belegt.col"), "x"));  // not listed, but there
  port.collectionNames = {{true, "Belegt"}};
  choose(comboCount() - 2);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text,
            "'" + path("Apfel.col") + "' kann nicht '" + path("Belegt.col") + "' umbenannt werden");
  EXPECT_EQ(port.boxes[0].caption, "FEHLER");
  EXPECT_EQ(port.boxes[0].style, BOX_OK | BOX_ICON_WARNING);
  EXPECT_EQ(current(), "Apfel.col");
  EXPECT_EQ(bytesOf("Belegt.col"), "x");
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
}

TEST_F(CollectionCommands, CancelledRenameChangesNothing) {
  start({"Apfel"});
  port.collectionNames = {{false, ""}};
  choose(comboCount() - 2);
  EXPECT_EQ(current(), "Apfel.col");
  EXPECT_EQ(port.collectionCombo.selected, 0);
  EXPECT_TRUE(port.boxes.empty());
}

//--- delete -------------------------------------------------------------------------

TEST_F(CollectionCommands, DeleteRemovesTheItemAndOpensTheFirstCollection) {
  start({"Apfel", "Birne", "Kirsche"}, "Birne");
  const std::vector<std::string> before = listed();
  port.boxAnswers = {ANSWER_YES};
  choose(comboCount() - 1);
  ASSERT_GE(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, "Soll die Sammlung 'Birne.col' gel\xF6scht werden?");
  EXPECT_EQ(port.boxes[0].caption, "BEST\xC4TIGUNG");
  EXPECT_EQ(port.boxes[0].style, BOX_YESNO | BOX_ICON_QUESTION);
  EXPECT_FALSE(fileThere(path("Birne.col")));
  std::vector<std::string> after = before;
  after.erase(std::find(after.begin(), after.end(), "Birne"));
  EXPECT_EQ(listed(), after);
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  EXPECT_EQ(state.currentCollectionIndex, 0);
  EXPECT_EQ(current(), after[0] + ".col");
  EXPECT_EQ(remembered(), after[0]);
  ASSERT_EQ(state.patternCount, 1);
  EXPECT_EQ(pstringText(state.patterns[0].name), "Muster von " + after[0]);
  expectSelectsCurrent(postedAfterCommand());
}

TEST_F(CollectionCommands, DeleteAnsweredNoKeepsEverything) {
  start({"Apfel", "Birne"}, "Birne");
  const int at = state.currentCollectionIndex;
  port.boxAnswers = {ANSWER_NO};
  choose(comboCount() - 1);
  EXPECT_TRUE(fileThere(path("Birne.col")));
  EXPECT_EQ(current(), "Birne.col");
  EXPECT_EQ(state.currentCollectionIndex, at);
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  expectSelectsCurrent(postedAfterCommand());
}

TEST_F(CollectionCommands, DeleteThatFailsKeepsTheCollection) {
  start({"Apfel", "Birne"}, "Birne");
  TempFolder::removeAll(path("Birne.col"));
  port.boxAnswers = {ANSWER_YES, ANSWER_OK};
  choose(comboCount() - 1);
  ASSERT_EQ(port.boxes.size(), 2u);
  EXPECT_EQ(port.boxes[1].text, "Sammlung konnte nicht gel\xF6scht werden");
  EXPECT_EQ(port.boxes[1].caption, "FEHLER");
  EXPECT_EQ(port.boxes[1].style, BOX_OK | BOX_ICON_ERROR);
  EXPECT_EQ(current(), "Birne.col");
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  expectSelectsCurrent(postedAfterCommand());
}

TEST_F(CollectionCommands, DeletingTheLastCollectionMakesTheDefaultOneAgain) {
  start({"Apfel"});
  port.boxAnswers = {ANSWER_YES, ANSWER_OK};
  choose(comboCount() - 1);
  ASSERT_EQ(port.boxes.size(), 2u);
  EXPECT_EQ(port.boxes[1].text,
            "Hinweis: Sie l\xF6schen gerade die letzte Sammlungsdatei; jetzt wird eine "
            "Standardsammlung f\xFCr Sie erstellt.");
  EXPECT_EQ(port.boxes[1].caption, "HINWEIS:");
  EXPECT_EQ(port.boxes[1].style, BOX_OK | BOX_ICON_WARNING);
  EXPECT_FALSE(fileThere(path("Apfel.col")));
  EXPECT_EQ(entryNames(), std::vector<std::string>{"Sammlung.col"});
  EXPECT_EQ(port.collectionCombo.items, expectedCombo());
  EXPECT_EQ(current(), "Sammlung.col");
  EXPECT_EQ(state.currentCollectionIndex, 0);
  EXPECT_EQ(remembered(), "Sammlung");
  // The generated pattern is in the file already.
  EXPECT_EQ(bytesOf("Sammlung.col").size(), 816u);
  EXPECT_EQ(state.currentCollection->dirty, 0);
  ASSERT_EQ(state.patternCount, 1);
  EXPECT_EQ(state.patterns[0].size, 2);
  EXPECT_EQ(port.unscripted, 0);
}

//--- choosing -----------------------------------------------------------------------

TEST_F(CollectionCommands, SeparatorKeepsTheCollectionAndItsItem) {
  start({"Apfel", "Birne", "Kirsche"}, "Kirsche");
  const int at = state.currentCollectionIndex;
  state.currentCollection->dirty = 1;
  choose(comboCount() - 4);
  EXPECT_EQ(current(), "Kirsche.col");
  EXPECT_EQ(state.currentCollection->dirty, 1);  // nothing is written
  ModelPosted p = postedAfterCommand();
  expectSelectsCurrent(p);
  EXPECT_EQ(p.lParam, at);
}

TEST_F(CollectionCommands, ChoosingACollectionWritesTheCurrentOneFirst) {
  start({"Apfel", "a.b"}, "Apfel");
  state.currentCollection->dirty = 1;
  const int to = positionOf("a.b");
  choose(to);
  EXPECT_EQ(bytesOf("Apfel.col").size(), 816u);
  EXPECT_EQ(current(), "a.b.col");
  EXPECT_EQ(state.currentCollectionIndex, to);
  EXPECT_EQ(remembered(), "a.b");
  ASSERT_EQ(state.patternCount, 1);
  EXPECT_EQ(pstringText(state.patterns[0].name), "Muster von a.b");
  ModelPosted p = postedAfterCommand();
  EXPECT_EQ(p.message, MSG_SELECT_COMBO_ITEM);
  EXPECT_EQ(p.lParam, to);
}

TEST_F(CollectionCommands, SelectionOutsideTheItemsDoesNothing) {
  start({"Apfel"});
  for (int item : {-1, comboCount()}) {
    choose(item);
    EXPECT_TRUE(port.takePosted().empty());
  }
}

//--- a save that fails ---------------------------------------------------------------

TEST_F(CollectionCommands, FailedSaveKeepsTheUserInTheUnsavedCollection) {
  start({"Apfel", "Birne"}, "Apfel");
  const int at = state.currentCollectionIndex;
  const std::string old = bytesOf("Apfel.col");
  const int other = positionOf("Birne");
  struct {
    const char* what;
    int item;  // from the end when negative
    long FileFaults::*fault;
  } cases[] = {
      {"switch, write fault", other, &FileFaults::failWriteAt},
      {"switch, replace fault", other, &FileFaults::failReplaceAt},
      {"new collection", -3, &FileFaults::failWriteAt},
      {"delete", -1, &FileFaults::failReplaceAt},
  };
  for (const auto& c : cases) {
    state.currentCollection->dirty = 1;
    port.boxes.clear();
    port.collectionNamesShown.clear();
    fileFaults = {};
    fileFaults.*c.fault = 1;
    port.boxAnswers = {ANSWER_OK};
    port.collectionNames = {{true, "Neu"}};
    choose(c.item < 0 ? comboCount() + c.item : c.item);
    ASSERT_EQ(port.boxes.size(), 1u) << c.what;
    EXPECT_EQ(port.boxes[0].text, "Die Sammlung 'Apfel.col' konnte nicht gespeichert werden.")
        << c.what;
    EXPECT_EQ(port.boxes[0].caption, "FEHLER") << c.what;
    EXPECT_EQ(port.boxes[0].owner, BoxOwner::Dialog) << c.what;
    EXPECT_EQ(current(), "Apfel.col") << c.what;
    EXPECT_EQ(state.currentCollection->dirty, 1) << c.what;
    EXPECT_EQ(bytesOf("Apfel.col"), old) << c.what;
    EXPECT_TRUE(port.collectionNamesShown.empty()) << c.what;
    EXPECT_EQ(entryNames().size(), 2u) << c.what;
    EXPECT_EQ(folderNames(folder.path), (std::vector<std::string>{"Apfel.col", "Birne.col"}))
        << c.what;
    expectSelectsCurrent(postedAfterCommand());
    EXPECT_EQ(state.currentCollectionIndex, at);
    port.collectionNames.clear();
  }
}

TEST_F(CollectionCommands, RenameAfterAFailedSaveKeepsThePatternsForTheNewName) {
  start({"Apfel"});
  state.currentCollection->dirty = 1;
  fileFaults.failWriteAt = 1;
  port.collectionNames = {{true, "Birne"}};
  choose(comboCount() - 2);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(current(), "Birne.col");
  EXPECT_EQ(state.currentCollection->dirty, 1);
  EXPECT_EQ(saveCurrentCollection(port, state), true);
  EXPECT_EQ(bytesOf("Birne.col").size(), 816u);
}
