// File faults on the Windows file system, under Wine for real: the
// read-only attribute on collection files, on the collections folder and on
// the preferences file; a collection file that another program holds open
// while the dialog reads it; a folder in place of a collection file. The
// commands run on the model port (the file system is the point here). What
// the file system refuses is printed as "[ wine     ]" lines; whatever it
// refuses, no pattern that was saved may be lost, and a refused save or
// delete is told.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collections/collection_commands.h"
#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "patterns/pattern_list.h"
#include "shell/preferences.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/string_table.h"
#include "tests/file_bytes.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "tests/scenarios/scenario_support.h"
#include "tests/win32/collection_win32_support.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"

namespace {
constexpr size_t kRecord = 812;

std::string bytesOf(const std::string& path) {
  std::string bytes;
  return readWholeFile(path, bytes) ? bytes : std::string("(missing)");
}

std::vector<std::string> recordsOf(const std::string& file) {
  std::vector<std::string> records;
  for (size_t at = 4; at + kRecord <= file.size(); at += kRecord) {
    std::string record = file.substr(at, kRecord);
    record.replace(804, 4, 4, '\0');  // the id means nothing outside one read
    records.push_back(record);
  }
  return records;
}

void report(const char* what, bool refused) {
  std::printf("[ wine     ] %s: %s\n", what, refused ? "refused" : "allowed");
  ::testing::Test::RecordProperty(what, refused ? "refused" : "allowed");
}

// One dialog run over a temporary folder with the collections Apfel and Birne.
struct Dialog {
  Win32TempFolder folder;
  ModelPort port;
  std::unique_ptr<EditorState> owned{new EditorState()};
  EditorState& state = *owned;
  uint8_t lastCollection[256] = {0};
  long blocksBefore = liveBlockCount();

  Dialog() {
    std::memset(&state, 0, sizeof state);
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s",
                  folder.path.c_str());
    state.lastCollectionName = lastCollection;
    initEditorState(state);
  }
  ~Dialog() {
    fileFaults = {};
    releaseEditorState(state);
    EXPECT_EQ(liveBlockCount(), blocksBefore);
    for (const char* name : {"Apfel.col", "Birne.col", "Pflaume.col"})
      SetFileAttributesA(path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(folder.path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::string path(const std::string& name) const { return folder.file(name); }

  void writeCollectionFile(const std::string& name, const std::vector<std::string>& patterns) {
    std::string bytes = be32(2);
    int n = 0;
    for (const std::string& p : patterns)
      bytes += recordBytes(p, 2 + ++n % 7, 0, n, 30 * n, 0, 255);
    ASSERT_TRUE(writeWholeFile(path(name + ".col"), bytes));
  }
  void start(bool dirty) {
    writeCollectionFile("Apfel", {"Rot", "Gelb", "Gruen"});
    writeCollectionFile("Birne", {"Braun", "Beige"});
    setPString(lastCollection, "Apfel");
    fillColorTableCombo(port);
    chooseInitialCollection(port, state, lastCollection);
    ASSERT_EQ(state.currentCollection->fileName, std::string("Apfel.col"));
    if (dirty) {
      ASSERT_EQ(scenario::add(port, state, "Neu gemalt"), 0);
    }
    port.takePosted();
    port.boxes.clear();
  }
  void choose(int item) {
    port.collectionCombo.selected = item;
    onCollectionComboChange(port, state);
  }
  void chooseFromEnd(int distance) {
    choose(static_cast<int>(port.collectionCombo.items.size()) - distance);
  }
  void chooseNamed(const std::string& name) {
    const auto& items = port.collectionCombo.items;
    choose(static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
  }
  bool shown(const std::string& text) const {
    for (const ModelMessageBox& box : port.boxes)
      if (box.text == text) return true;
    return false;
  }
  std::vector<std::string> allRecords() const {
    std::vector<std::string> all;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder.path + "\\*.col").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return all;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::vector<std::string> r = recordsOf(bytesOf(path(found.cFileName)));
      all.insert(all.end(), r.begin(), r.end());
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return all;
  }
  // The user adds a pattern and ends with "&Füllen"; every record of `saved`
  // must then be in some collection file.
  void expectNothingLostAfterSaving(const std::vector<std::string>& saved) {
    if (state.currentCollection) {
      newPattern(port, state);
      saveCurrentCollection(port, state);
    }
    const std::vector<std::string> now = allRecords();
    for (size_t i = 0; i < saved.size(); ++i)
      EXPECT_NE(std::find(now.begin(), now.end(), saved[i]), now.end())
          << "saved pattern " << i << " is lost";
  }
};

std::string cannotSave(const std::string& fileName) {
  return "Die Sammlung '" + fileName + "' konnte nicht gespeichert werden.";
}
}  // namespace

// A read-only collection file: Windows refuses to replace or delete it and
// allows a rename. Whatever Wine does, the file is either kept whole or
// replaced whole, and a refusal is told.
TEST(ReadOnlyAttributeWin32, OnTheCollectionFile) {
  {
    Dialog d;
    d.start(true);
    const std::string old = bytesOf(d.path("Apfel.col"));
    ASSERT_TRUE(SetFileAttributesA(d.path("Apfel.col").c_str(), FILE_ATTRIBUTE_READONLY));
    const bool saved = saveCurrentCollection(d.port, d.state);
    report("saving over a read-only collection file", !saved);
    if (saved) {
      EXPECT_EQ(bytesOf(d.path("Apfel.col")).size(), 4 + 4 * kRecord);
    } else {
      EXPECT_EQ(bytesOf(d.path("Apfel.col")), old);
      EXPECT_TRUE(d.shown(cannotSave("Apfel.col")));
      EXPECT_TRUE(d.state.currentCollection->dirty);
    }
  }
  {
    Dialog d;
    d.start(false);
    const std::string old = bytesOf(d.path("Apfel.col"));
    ASSERT_TRUE(SetFileAttributesA(d.path("Apfel.col").c_str(), FILE_ATTRIBUTE_READONLY));
    d.port.boxAnswers.push_back(ANSWER_YES);
    d.chooseFromEnd(1);
    const bool refused = bytesOf(d.path("Apfel.col")) == old;
    report("deleting a read-only collection file", refused);
    EXPECT_EQ(d.shown("Sammlung konnte nicht gel\xF6scht werden"), refused);
    EXPECT_EQ(d.state.currentCollection->fileName,
              std::string(refused ? "Apfel.col" : "Birne.col"));
  }
  {
    Dialog d;
    d.start(false);
    const std::string old = bytesOf(d.path("Apfel.col"));
    ASSERT_TRUE(SetFileAttributesA(d.path("Apfel.col").c_str(), FILE_ATTRIBUTE_READONLY));
    d.port.collectionNames.push_back({true, "Pflaume"});
    d.chooseFromEnd(2);
    const bool renamed = bytesOf(d.path("Pflaume.col")) == old;
    report("renaming a read-only collection file", !renamed);
    EXPECT_EQ(bytesOf(d.path(renamed ? "Pflaume.col" : "Apfel.col")), old);
    EXPECT_EQ(d.state.currentCollection->fileName,
              std::string(renamed ? "Pflaume.col" : "Apfel.col"));
    EXPECT_EQ(d.port.boxes.empty(), renamed);
  }
}

// A read-only collections folder: Windows ignores the attribute of a folder
// for the files in it.
TEST(ReadOnlyAttributeWin32, OnTheCollectionsFolder) {
  Dialog d;
  d.start(true);
  const std::string old = bytesOf(d.path("Apfel.col"));
  ASSERT_TRUE(SetFileAttributesA(d.folder.path.c_str(), FILE_ATTRIBUTE_READONLY));
  const bool saved = saveCurrentCollection(d.port, d.state);
  report("saving into a read-only folder", !saved);
  EXPECT_EQ(bytesOf(d.path("Apfel.col")) == old, !saved);
  d.port.collectionNames.push_back({true, "Kirsche"});
  d.chooseFromEnd(3);
  const bool made = pathExists(d.path("Kirsche.col").c_str());
  report("a new collection in a read-only folder", !made);
  EXPECT_EQ(d.state.currentCollection->fileName, std::string(made ? "Kirsche.col" : "Apfel.col"));
}

// A read-only preferences file: Windows refuses to open it for writing; the
// name remembered before stays.
TEST(ReadOnlyAttributeWin32, OnThePreferencesFile) {
  Win32TempFolder folder;
  const std::string file = folder.file(loadText(STR_PREFERENCES_FILE));
  const std::string old = "LastCollection: Apfel\r\n";
  ASSERT_TRUE(writeWholeFile(file, old));
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  uint8_t name[256];
  setPString(name, "Birne");
  const int16_t result = writePreferences(folder.path.c_str(), name);
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  report("writing a read-only preferences file", result != 0);
  if (result != 0) {
    EXPECT_EQ(result, -23);
    EXPECT_EQ(bytesOf(file), old);
  } else {
    EXPECT_EQ(bytesOf(file), "LastCollection: Birne\r\n");
  }
}

// Another program holds a collection file without sharing while the dialog
// switches to it, and lets it go before the dialog saves. The collection
// that could not be read must not be saved over its file, and the refused
// save is told.
TEST(HeldOpenWin32, CollectionThatCouldNotBeReadIsNotSavedOver) {
  Dialog d;
  d.start(false);
  const std::string old = bytesOf(d.path("Birne.col"));
  const std::vector<std::string> saved = recordsOf(old);
  HANDLE held =
      CreateFileA(d.path("Birne.col").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  d.chooseNamed("Birne");
  CloseHandle(held);
  EXPECT_EQ(d.state.currentCollection->fileName, std::string("Birne.col"));
  report("reading a collection file held open without sharing", d.state.patternCount == 0);
  d.expectNothingLostAfterSaving(saved);
  if (bytesOf(d.path("Birne.col")) == old) {
    EXPECT_TRUE(d.shown(cannotSave("Birne.col")));
    EXPECT_TRUE(d.state.currentCollection->dirty);
  }
}

// A folder where a collection file was: it reads as an empty collection, and
// a save is refused, told, and leaves the folder.
TEST(FolderInPlaceOfAFileWin32, ReadsEmptyAndRefusesTheSave) {
  Dialog d;
  d.start(false);
  ASSERT_TRUE(DeleteFileA(d.path("Birne.col").c_str()));
  ASSERT_TRUE(CreateDirectoryA(d.path("Birne.col").c_str(), nullptr));
  d.chooseNamed("Birne");
  EXPECT_EQ(d.state.patternCount, 0);
  EXPECT_EQ(scenario::add(d.port, d.state, "Neu"), 0);
  d.port.boxes.clear();
  EXPECT_FALSE(saveCurrentCollection(d.port, d.state));
  EXPECT_TRUE(d.shown(cannotSave("Birne.col")));
  EXPECT_TRUE(isFolder(d.path("Birne.col").c_str()));
  EXPECT_TRUE(d.state.currentCollection->dirty);
  EXPECT_FALSE(pathExists(d.path("Patchwerk-Speichern.tmp").c_str()));
}
