#ifndef PATCHWERK_TESTS_SCENARIOS_COLLECTION_SCENARIOS_H
#define PATCHWERK_TESTS_SCENARIOS_COLLECTION_SCENARIOS_H
// Scenarios of the collection drop-down and its commands for GoogleTest, run
// natively on the model port (collections/collection_commands_test.cpp) and
// under Wine on a real list box and combo box
// (tests/win32/collection_commands_wintest.cpp), through the one harness of
// tests/scenarios/harness.h, whose folder() is the collections folder. Files are made and looked at
// through support/file_io.h and stdio, the same on both platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collections/collection_commands.h"
#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/paths.h"
#include "support/pstring.h"
#include "tests/file_bytes.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "tests/scenarios/harness.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/port.h"

namespace collection_scenarios {

using scenario::Harness;

const char* const kSeparator = "-----------------------";
const char* const kNew = "Neue Sammlung...";
const char* const kRename = "Sammlung neu benennen...";
const char* const kDelete = "Sammlung l\xF6schen...";
const char* const kExists = "Es gibt bereits eine Sammlung mit diesem Namen.";

// One run of the main dialog as far as collections go.
struct CollectionDialog {
  Harness& h;
  std::unique_ptr<EditorState> owned{new EditorState()};
  EditorState& state = *owned;
  uint8_t lastCollection[256] = {0};

  explicit CollectionDialog(Harness& harness) : h(harness) {
    std::memset(&state, 0, sizeof state);
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s",
                  h.folder().c_str());
    state.lastCollectionName = lastCollection;
    initEditorState(state);
  }
  ~CollectionDialog() {
    releaseEditorState(state);
    fileFaults = {};
    h.takePosted();
  }
  Port& port() { return h.port(); }

  //--- files
  std::string path(const std::string& name) { return h.folder() + PATH_SEP_STR + name; }
  void writeFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(writeWholeFile(path(name), bytes)) << name;
  }
  std::string bytesOf(const std::string& name) {
    std::string bytes;
    if (!readWholeFile(path(name), bytes)) return "(missing)";
    return bytes;
  }
  bool exists(const std::string& name) { return pathExists(path(name).c_str()); }
  std::vector<std::string> folderNames() {
    std::vector<std::string> names;
    listFolder(
        h.folder().c_str(), "",
        [](const char* name, void* context) {
          // The folder's lock file stays once a save has locked it.
          const size_t n = std::strlen(name);
          const bool lock = n > 5 && std::strcmp(name + n - 5, ".lock") == 0;
          if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && !lock)
            static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &names);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Collection files of one pattern each, then the dialog start.
  void start(const std::vector<std::string>& names, const std::string& remembered = "") {
    for (const std::string& n : names)
      writeFile(n + ".col", be32(2) + recordBytes("Muster von " + n, 3));
    setPString(lastCollection, remembered.c_str());
    chooseInitialCollection(port(), state, lastCollection);
    h.takePosted();
    h.boxes().clear();
  }

  //--- the list and the drop-down
  std::vector<std::string> entryNames() const {
    std::vector<std::string> names;
    for (CollectionEntry* e = state.collections; e; e = e->next) names.push_back(e->fileName);
    return names;
  }
  // The display names in list order.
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
  int positionOf(const std::string& name) const {
    const std::vector<std::string> names = listed();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  intptr_t combo(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return port().sendToControl(IDC_COLLECTION_COMBO, message, wParam, lParam);
  }
  int comboCount() { return static_cast<int>(combo(CBM_GETCOUNT)); }
  int comboSelection() { return static_cast<int>(combo(CBM_GETCURSEL)); }
  std::vector<std::string> comboItems() {
    std::vector<std::string> items;
    for (int i = 0; i < comboCount(); ++i) {
      char text[300] = "";
      const intptr_t n = combo(CBM_GETLBTEXTLEN, static_cast<uintptr_t>(i));
      if (n < 0 || n >= static_cast<intptr_t>(sizeof text)) {
        items.push_back("(bad item)");
        continue;
      }
      combo(CBM_GETLBTEXT, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(text));
      items.push_back(text);
    }
    return items;
  }
  int listCount() {
    return static_cast<int>(port().sendToControl(IDC_PATTERN_LIST, LBM_GETCOUNT, 0, 0));
  }
  std::vector<int> selectedItems() {
    std::vector<int> items;
    for (int i = 0; i < listCount(); ++i)
      if (port().sendToControl(IDC_PATTERN_LIST, LBM_GETSEL, static_cast<uintptr_t>(i), 0) > 0)
        items.push_back(i);
    return items;
  }
  // The user picks item `item` of the drop-down.
  void choose(int item) {
    combo(CBM_SETCURSEL, static_cast<uintptr_t>(item));
    onCollectionComboChange(port(), state);
  }
  void chooseFromEnd(int distance) { choose(comboCount() - distance); }
  std::string current() const {
    return state.currentCollection ? state.currentCollection->fileName : "(none)";
  }
  std::string remembered() const { return pstringText(lastCollection); }

  //--- posted messages
  // After a command: whatever came first, then the focus and the refresh of
  // the selection; the first one is returned.
  ModelPosted postedAfterCommand() {
    std::vector<ModelPosted> posted = h.takePosted();
    EXPECT_GE(posted.size(), 2u);
    if (posted.size() < 2) return {};
    EXPECT_EQ(posted[posted.size() - 2].message, static_cast<unsigned>(MSG_RESTORE_FOCUS));
    EXPECT_EQ(posted.back().message, static_cast<unsigned>(MSG_REFRESH_SELECTION));
    return posted.front();
  }
  void expectSelects(const ModelPosted& p, int item) {
    EXPECT_EQ(p.message, static_cast<unsigned>(MSG_SELECT_COMBO_ITEM));
    EXPECT_EQ(p.wParam, static_cast<uintptr_t>(IDC_COLLECTION_COMBO));
    EXPECT_EQ(p.lParam, item);
  }
};

inline void expectBox(const ModelMessageBox& box, const std::string& text,
                      const std::string& caption, unsigned style, BoxOwner owner) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.style, style);
  EXPECT_EQ(box.owner, owner);
}

//--- the start --------------------------------------------------------------------

inline void emptyFolderStartsWithTheDefaultCollection(Harness& h) {
  CollectionDialog d(h);
  chooseInitialCollection(d.port(), d.state, d.lastCollection);
  EXPECT_EQ(d.entryNames(), std::vector<std::string>{"Sammlung.col"});
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  EXPECT_EQ(d.current(), "Sammlung.col");
  EXPECT_EQ(d.state.currentCollectionIndex, 0);
  EXPECT_EQ(d.remembered(), "Sammlung");
  // A pattern generated at size 2; the file holds it once the dialog ends.
  ASSERT_EQ(d.state.patternCount, 1);
  EXPECT_EQ(d.state.patterns[0].size, 2);
  EXPECT_EQ(d.state.currentSize, 2);
  EXPECT_EQ(d.state.currentCollection->dirty, 1);
  EXPECT_EQ(d.bytesOf("Sammlung.col"), "");
  EXPECT_EQ(d.selectedItems(), std::vector<int>{0});
  std::vector<ModelPosted> posted = h.takePosted();
  ASSERT_FALSE(posted.empty());
  d.expectSelects(posted[0], 0);
  EXPECT_TRUE(h.boxes().empty());
}

inline void rememberedCollectionIsOpened(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne", "Kirsche"}, "Kirsche");
  EXPECT_EQ(d.current(), "Kirsche.col");
  EXPECT_EQ(d.state.currentCollectionIndex, d.positionOf("Kirsche"));
  EXPECT_EQ(d.remembered(), "Kirsche");
  ASSERT_EQ(d.state.patternCount, 1);
  EXPECT_EQ(pstringText(d.state.patterns[0].name), "Muster von Kirsche");
  EXPECT_EQ(d.state.currentCollection->dirty, 0);
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
}

// Not found, found only with another letter case, or only without a point:
// the first collection, which is then remembered.
inline void unknownRememberedNameOpensTheFirstCollection(Harness& h) {
  for (const char* name : {"kirsche", "KIRSCHE", "Fehlt", "Kirsche.txt.col"}) {
    CollectionDialog d(h);
    d.start({"Apfel", "Kirsche"}, name);
    EXPECT_EQ(d.state.currentCollectionIndex, 0) << name;
    EXPECT_EQ(d.current(), d.entryNames()[0]) << name;
    EXPECT_EQ(d.remembered(), d.listed()[0]) << name;
  }
}

//--- new ----------------------------------------------------------------------------

inline void newCollectionGoesBeforeTheSeparatorAndIsWrittenAtOnce(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Apfel");
  d.state.currentCollection->dirty = 1;  // written before the command
  h.answerName(true, "Quitte");
  d.chooseFromEnd(3);
  EXPECT_EQ(h.namesShown(), std::vector<std::string>{"Neue Sammlung"});
  EXPECT_EQ(d.bytesOf("Apfel.col").size(), 816u);
  EXPECT_EQ(d.listed().back(), "Quitte");
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  EXPECT_EQ(d.comboSelection(), 2);
  EXPECT_EQ(d.current(), "Quitte.col");
  EXPECT_EQ(d.state.currentCollectionIndex, 2);
  EXPECT_EQ(d.remembered(), "Quitte");
  // One blank pattern, in the file at once: 4 + 812 bytes.
  const std::string bytes = d.bytesOf("Quitte.col");
  ASSERT_EQ(bytes.size(), 816u);
  EXPECT_EQ(bytes.substr(0, 4), be32(2));
  EXPECT_EQ(bytes.substr(36, 12), cellBytes(0, 255, 255, 255));
  EXPECT_EQ(d.state.currentCollection->dirty, 0);
  d.expectSelects(d.postedAfterCommand(), 2);
  EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
}

inline void sixtyCollectionsAreTheLimit(Harness& h) {
  CollectionDialog d(h);
  std::vector<std::string> names;
  for (int i = 0; i < 59; ++i) names.push_back("S" + std::to_string(100 + i));
  d.start(names);
  h.answerName(false, "");
  d.chooseFromEnd(3);
  EXPECT_EQ(h.namesShown().size(), 1u);  // 59: asks for a name
  EXPECT_TRUE(h.boxes().empty());
  EXPECT_EQ(d.comboSelection(), d.state.currentCollectionIndex);

  h.answerName(true, "S200");
  d.chooseFromEnd(3);
  ASSERT_EQ(d.entryNames().size(), 60u);
  h.takePosted();
  h.namesShown().clear();
  h.answerBox(ANSWER_OK);
  d.chooseFromEnd(3);  // 60: refuses
  EXPECT_TRUE(h.namesShown().empty());
  ASSERT_EQ(h.boxes().size(), 1u);
  expectBox(h.boxes()[0],
            "Sie k\xF6nnen h\xF6"
            "chstens 60 Sammlungen haben.",
            "FEHLER", BOX_OK | BOX_ICON_WARNING, BoxOwner::Dialog);
  EXPECT_EQ(d.entryNames().size(), 60u);
  EXPECT_EQ(d.comboCount(), 64);
  EXPECT_EQ(d.comboSelection(), d.state.currentCollectionIndex);
  EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
}

// Names that differ only in case, and files the list does not know, are
// never taken over.
inline void newCollectionNeverTakesAnExistingName(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  d.writeFile("Spaeter.col", "bleibt");  // made after the scan
  for (const char* name : {"apfel", "APFEL", "Apfel", "Spaeter"}) {
    h.boxes().clear();
    h.answerName(true, name);
    d.chooseFromEnd(3);
    ASSERT_EQ(h.boxes().size(), 1u) << name;
    expectBox(h.boxes()[0], kExists, "FEHLER", BOX_OK | BOX_ICON_WARNING, BoxOwner::Dialog);
    EXPECT_EQ(d.entryNames(), std::vector<std::string>{"Apfel.col"}) << name;
    EXPECT_EQ(d.comboItems(), d.expectedCombo()) << name;
    EXPECT_EQ(d.comboSelection(), 0) << name;
  }
  EXPECT_EQ(d.bytesOf("Spaeter.col"), "bleibt");
  EXPECT_EQ(d.bytesOf("Apfel.col").size(), 816u);
  EXPECT_EQ(d.folderNames(), (std::vector<std::string>{"Apfel.col", "Spaeter.col"}));
}

inline void longNameIsCutToFitTheFileName(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  h.answerName(true, std::string(254, 'L'));
  d.chooseFromEnd(3);
  EXPECT_EQ(d.current(), std::string(251, 'L') + ".col");
}

//--- rename -------------------------------------------------------------------------

inline void renameReplacesTheItemAtItsPosition(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne", "Kirsche"}, "Birne");
  const int at = d.state.currentCollectionIndex;
  const std::string old = d.bytesOf("Birne.col");
  h.answerName(true, "Quitte");
  d.chooseFromEnd(2);
  EXPECT_EQ(h.namesShown(), std::vector<std::string>{"Birne"});
  EXPECT_FALSE(d.exists("Birne.col"));
  EXPECT_EQ(d.bytesOf("Quitte.col"), old);
  EXPECT_EQ(d.state.currentCollectionIndex, at);
  EXPECT_EQ(d.listed()[at], "Quitte");
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  EXPECT_EQ(d.comboSelection(), at);
  EXPECT_EQ(d.remembered(), "Quitte");  // the next start opens it again
  EXPECT_EQ(d.state.renamingCollection, nullptr);
  d.postedAfterCommand();
}

inline void renameMayChangeTheCaseButNotKeepTheName(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Apfel");
  for (const char* refused : {"Apfel", "birne"}) {
    h.boxes().clear();
    h.answerName(true, refused);
    d.chooseFromEnd(2);
    ASSERT_EQ(h.boxes().size(), 1u) << refused;
    EXPECT_EQ(h.boxes()[0].text, kExists);
    EXPECT_EQ(d.current(), "Apfel.col");
  }
  h.boxes().clear();
  h.answerName(true, "APFEL");
  d.chooseFromEnd(2);
  EXPECT_TRUE(h.boxes().empty());
  EXPECT_EQ(d.current(), "APFEL.col");
  EXPECT_EQ(d.remembered(), "APFEL");
  std::vector<std::string> files = d.folderNames();
  EXPECT_EQ(files, (std::vector<std::string>{"APFEL.col", "Birne.col"}));
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
}

inline void failedRenameNamesBothPaths(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  d.writeFile("Belegt.col", "x");  // not listed, but there
  h.answerName(true, "Belegt");
  d.chooseFromEnd(2);
  ASSERT_EQ(h.boxes().size(), 1u);
  expectBox(
      h.boxes()[0],
      "'" + d.path("Apfel.col") + "' kann nicht '" + d.path("Belegt.col") + "' umbenannt werden",
      "FEHLER", BOX_OK | BOX_ICON_WARNING, BoxOwner::Dialog);
  EXPECT_EQ(d.current(), "Apfel.col");
  EXPECT_EQ(d.bytesOf("Belegt.col"), "x");
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
}

inline void cancelledRenameChangesNothing(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  h.answerName(false, "");
  d.chooseFromEnd(2);
  EXPECT_EQ(d.current(), "Apfel.col");
  EXPECT_EQ(d.comboSelection(), 0);
  EXPECT_TRUE(h.boxes().empty());
}

//--- delete -------------------------------------------------------------------------

inline void deleteRemovesTheItemAndOpensTheFirstCollection(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne", "Kirsche"}, "Birne");
  std::vector<std::string> after = d.listed();
  after.erase(std::find(after.begin(), after.end(), "Birne"));
  h.answerBox(ANSWER_YES);
  d.chooseFromEnd(1);
  ASSERT_EQ(h.boxes().size(), 1u);
  expectBox(h.boxes()[0], "Soll die Sammlung 'Birne.col' gel\xF6scht werden?", "BEST\xC4TIGUNG",
            BOX_YESNO | BOX_ICON_QUESTION, BoxOwner::Dialog);
  EXPECT_FALSE(d.exists("Birne.col"));
  EXPECT_EQ(d.listed(), after);
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  EXPECT_EQ(d.state.currentCollectionIndex, 0);
  EXPECT_EQ(d.current(), after[0] + ".col");
  EXPECT_EQ(d.remembered(), after[0]);
  ASSERT_EQ(d.state.patternCount, 1);
  EXPECT_EQ(pstringText(d.state.patterns[0].name), "Muster von " + after[0]);
  d.expectSelects(d.postedAfterCommand(), 0);
}

inline void deleteAnsweredNoKeepsEverything(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Birne");
  const int at = d.state.currentCollectionIndex;
  h.answerBox(ANSWER_NO);
  d.chooseFromEnd(1);
  EXPECT_TRUE(d.exists("Birne.col"));
  EXPECT_EQ(d.current(), "Birne.col");
  EXPECT_EQ(d.state.currentCollectionIndex, at);
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  d.expectSelects(d.postedAfterCommand(), at);
}

inline void deleteThatFailsKeepsTheCollection(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Birne");
  const int at = d.state.currentCollectionIndex;
  ASSERT_TRUE(removeFile(d.path("Birne.col").c_str()));  // gone behind the dialog's back
  h.answerBox(ANSWER_YES);
  h.answerBox(ANSWER_OK);
  d.chooseFromEnd(1);
  ASSERT_EQ(h.boxes().size(), 2u);
  expectBox(h.boxes()[1], "Sammlung konnte nicht gel\xF6scht werden", "FEHLER",
            BOX_OK | BOX_ICON_ERROR, BoxOwner::Dialog);
  EXPECT_EQ(d.current(), "Birne.col");
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  d.expectSelects(d.postedAfterCommand(), at);
}

inline void deletingTheLastCollectionMakesTheDefaultOneAgain(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  h.answerBox(ANSWER_YES);
  h.answerBox(ANSWER_OK);
  d.chooseFromEnd(1);
  ASSERT_EQ(h.boxes().size(), 2u);
  expectBox(h.boxes()[1],
            "Hinweis: Sie l\xF6schen gerade die letzte Sammlungsdatei; jetzt wird eine "
            "Standardsammlung f\xFCr Sie erstellt.",
            "HINWEIS:", BOX_OK | BOX_ICON_WARNING, BoxOwner::Dialog);
  EXPECT_EQ(d.folderNames(), std::vector<std::string>{"Sammlung.col"});
  EXPECT_EQ(d.entryNames(), std::vector<std::string>{"Sammlung.col"});
  EXPECT_EQ(d.comboItems(), d.expectedCombo());
  EXPECT_EQ(d.current(), "Sammlung.col");
  EXPECT_EQ(d.state.currentCollectionIndex, 0);
  EXPECT_EQ(d.remembered(), "Sammlung");
  // The generated pattern is in the file already.
  EXPECT_EQ(d.bytesOf("Sammlung.col").size(), 816u);
  EXPECT_EQ(d.state.currentCollection->dirty, 0);
  ASSERT_EQ(d.state.patternCount, 1);
  EXPECT_EQ(d.state.patterns[0].size, 2);
  EXPECT_EQ(d.listCount(), 1);
  EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
}

//--- choosing -----------------------------------------------------------------------

inline void separatorKeepsTheCollectionAndItsItem(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne", "Kirsche"}, "Kirsche");
  const int at = d.state.currentCollectionIndex;
  d.state.currentCollection->dirty = 1;
  d.chooseFromEnd(4);
  EXPECT_EQ(d.current(), "Kirsche.col");
  EXPECT_EQ(d.state.currentCollection->dirty, 1);  // nothing is written
  d.expectSelects(d.postedAfterCommand(), at);
}

inline void choosingACollectionWritesTheCurrentOneFirst(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "a.b"}, "Apfel");
  d.state.currentCollection->dirty = 1;
  const int to = d.positionOf("a.b");
  d.choose(to);
  EXPECT_EQ(d.bytesOf("Apfel.col").size(), 816u);
  EXPECT_EQ(d.current(), "a.b.col");
  EXPECT_EQ(d.state.currentCollectionIndex, to);
  EXPECT_EQ(d.remembered(), "a.b");
  ASSERT_EQ(d.state.patternCount, 1);
  EXPECT_EQ(pstringText(d.state.patterns[0].name), "Muster von a.b");
  EXPECT_EQ(d.listCount(), 1);
  d.expectSelects(d.postedAfterCommand(), to);
}

//--- a save that fails ---------------------------------------------------------------

// The collection command does not leave a collection it could not save.
inline void failedSaveKeepsTheUserInTheUnsavedCollection(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Apfel");
  const int at = d.state.currentCollectionIndex;
  const std::string old = d.bytesOf("Apfel.col");
  struct {
    const char* what;
    int fromEnd;  // 0: choose the other collection
    long FileFaults::*fault;
  } cases[] = {
      {"switch, write fault", 0, &FileFaults::failWriteAt},
      {"switch, replace fault", 0, &FileFaults::failReplaceAt},
      {"new collection", 3, &FileFaults::failWriteAt},
      {"delete", 1, &FileFaults::failReplaceAt},
  };
  for (const auto& c : cases) {
    d.state.currentCollection->dirty = 1;
    h.boxes().clear();
    h.namesShown().clear();
    fileFaults = {};
    fileFaults.*c.fault = 1;
    h.answerBox(ANSWER_OK);
    if (c.fromEnd)
      d.chooseFromEnd(c.fromEnd);
    else
      d.choose(d.positionOf("Birne"));
    ASSERT_EQ(h.boxes().size(), 1u) << c.what;
    expectBox(h.boxes()[0], "Die Sammlung 'Apfel.col' konnte nicht gespeichert werden.", "FEHLER",
              BOX_OK | BOX_ICON_WARNING, BoxOwner::Dialog);
    EXPECT_EQ(d.current(), "Apfel.col") << c.what;
    EXPECT_EQ(d.state.currentCollectionIndex, at) << c.what;
    EXPECT_EQ(d.state.currentCollection->dirty, 1) << c.what;
    EXPECT_EQ(d.bytesOf("Apfel.col"), old) << c.what;
    EXPECT_TRUE(h.namesShown().empty()) << c.what;
    EXPECT_EQ(d.folderNames(), (std::vector<std::string>{"Apfel.col", "Birne.col"})) << c.what;
    d.expectSelects(d.postedAfterCommand(), at);
  }
  EXPECT_EQ(h.unusedOrMissingAnswers(), 0);
}

// A rename moves the file; the unsaved patterns stay dirty and are saved
// under the new name.
inline void renameAfterAFailedSaveKeepsThePatterns(Harness& h) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  d.state.currentCollection->dirty = 1;
  fileFaults.failWriteAt = 1;
  h.answerBox(ANSWER_OK);
  h.answerName(true, "Birne");
  d.chooseFromEnd(2);
  ASSERT_EQ(h.boxes().size(), 1u);
  EXPECT_EQ(d.current(), "Birne.col");
  EXPECT_EQ(d.state.currentCollection->dirty, 1);
  EXPECT_TRUE(saveCurrentCollection(d.port(), d.state));
  EXPECT_EQ(d.bytesOf("Birne.col").size(), 816u);
}

//--- the file through the port ---------------------------------------------------------

// Bytes that text mode would change survive a save and a read.
inline void roundTripKeepsEveryByte(Harness& h) {
  CollectionDialog d(h);
  const std::string name = std::string("Zeile\n\r\x1A", 8);
  const std::string file = be32(2) + recordBytes(name, 4, 0, 0x0A0D1A, 0x0A, 0x0D, 0x1A) +
                           recordBytes("A", 8, 0, -1, 0, 0, 0);
  d.writeFile("Bytes.col", file);
  d.start({});
  ASSERT_EQ(d.current(), "Bytes.col");
  ASSERT_EQ(d.state.patternCount, 2);
  EXPECT_EQ(pstringText(d.state.patterns[1].name), name);
  EXPECT_EQ(d.state.patterns[1].cells.cells[63].colorIndex, 0x0A0D1A);
  EXPECT_EQ(d.state.patterns[0].cells.cells[0].colorIndex, -1);
  d.state.currentCollection->dirty = 1;
  ASSERT_EQ(writeCollection(d.port(), d.state, false), 0);
  // Written in name order, with the ids of the read.
  std::string expected = be32(2) + recordBytes("A", 8, d.state.patterns[0].id, -1, 0, 0, 0) +
                         recordBytes(name, 4, d.state.patterns[1].id, 0x0A0D1A, 0x0A, 0x0D, 0x1A);
  EXPECT_EQ(d.bytesOf("Bytes.col"), expected);
}

}  // namespace collection_scenarios

// Every scenario, for SCENARIO_TEST.
#define COLLECTION_SCENARIOS(X)                            \
  X(emptyFolderStartsWithTheDefaultCollection)             \
  X(rememberedCollectionIsOpened)                          \
  X(unknownRememberedNameOpensTheFirstCollection)          \
  X(newCollectionGoesBeforeTheSeparatorAndIsWrittenAtOnce) \
  X(sixtyCollectionsAreTheLimit)                           \
  X(newCollectionNeverTakesAnExistingName)                 \
  X(longNameIsCutToFitTheFileName)                         \
  X(renameReplacesTheItemAtItsPosition)                    \
  X(renameMayChangeTheCaseButNotKeepTheName)               \
  X(failedRenameNamesBothPaths)                            \
  X(cancelledRenameChangesNothing)                         \
  X(deleteRemovesTheItemAndOpensTheFirstCollection)        \
  X(deleteAnsweredNoKeepsEverything)                       \
  X(deleteThatFailsKeepsTheCollection)                     \
  X(deletingTheLastCollectionMakesTheDefaultOneAgain)      \
  X(separatorKeepsTheCollectionAndItsItem)                 \
  X(choosingACollectionWritesTheCurrentOneFirst)           \
  X(failedSaveKeepsTheUserInTheUnsavedCollection)          \
  X(renameAfterAFailedSaveKeepsThePatterns)                \
  X(roundTripKeepsEveryByte)

#endif
