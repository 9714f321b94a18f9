#ifndef PATCHWERK_TESTS_FAULTS_FAULT_DIALOG_H
#define PATCHWERK_TESTS_FAULTS_FAULT_DIALOG_H
// One run of the main dialog, as far as collections and colour tables go, on
// the model port over a temporary collections folder: for the tests that
// make allocations and file operations fail. After any failure the checks
// here must hold: the lists mirror what they show, the clipboard is as it
// was, nothing leaks, and no pattern that was in a collection file before is
// missing from the folder afterwards, even once the dialog has saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collections/collection_commands.h"
#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "colour/colour_table_file.h"
#include "patterns/pattern_list.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/string_table.h"
#include "tests/file_bytes.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "tests/scenarios/scenario_support.h"
#include "tests/temp_folder.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace faults {

constexpr size_t kRecordBytes = 812;

// The records of a version 2 collection file, each without its id (which
// means nothing outside one read), in file order.
inline std::vector<std::string> recordsOf(const std::string& file) {
  std::vector<std::string> records;
  for (size_t at = 4; at + kRecordBytes <= file.size(); at += kRecordBytes) {
    std::string record = file.substr(at, kRecordBytes);
    record.replace(804, 4, 4, '\0');
    records.push_back(record);
  }
  return records;
}

// Names and sizes of files, with a checksum of their bytes: what a failed
// comparison shows instead of the whole files.
inline std::vector<std::string> describe(const std::map<std::string, std::string>& files) {
  std::vector<std::string> lines;
  for (const auto& file : files) {
    uint32_t sum = 2166136261u;
    for (unsigned char c : file.second) sum = (sum ^ c) * 16777619u;
    lines.push_back(file.first + " (" + std::to_string(file.second.size()) + " bytes, " +
                    std::to_string(sum) + ")");
  }
  return lines;
}

// A test name from a table row's `name`: its letters and digits.
template <typename Row>
std::string testName(const ::testing::TestParamInfo<Row>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

inline std::string comboItem(const ModelCombo& combo, size_t i) {
  return i < combo.items.size() ? combo.items[i] : std::string("(missing)");
}

struct FaultDialog {
  TempFolder folder;
  ModelPort port;
  std::unique_ptr<EditorState> owned{new EditorState()};
  EditorState& state = *owned;
  uint8_t lastCollection[256] = {0};
  long blocksBefore = liveBlockCount();
  std::string clipboardBefore;
  bool released = false;

  FaultDialog() {
    std::memset(&state, 0, sizeof state);
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s",
                  folder.path.c_str());
    state.lastCollectionName = lastCollection;
    initEditorState(state);
  }
  ~FaultDialog() {
    failAllocationAt(0);
    fileFaults = {};
    if (!released) releaseEditorState(state);
  }

  std::string path(const std::string& name) const { return folder.file(name); }

  // A collection file of one pattern per name, each of its own size and colour.
  void writeCollectionFile(const std::string& name, const std::vector<std::string>& patterns) {
    std::string bytes = be32(2);
    int n = 0;
    for (const std::string& p : patterns) {
      ++n;
      bytes += recordBytes(p, 2 + n % 7, 0, n, static_cast<uint16_t>(40 * n), 0, 255);
    }
    ASSERT_TRUE(writeWholeFile(path(name + ".col"), bytes));
  }
  void writeColourTable(const std::string& name, int colours) {
    std::string bytes;
    for (int i = 0; i < 3 * colours; ++i) bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(writeWholeFile(path(name), bytes));
  }

  // The usual start: two collections, the first one remembered, a pattern
  // on the clipboard and a loaded colour table; with `dirty`, one pattern
  // added and not yet saved.
  void startTypical(bool dirty) {
    writeCollectionFile("Apfel", {"Rot", "Gelb", "Gruen"});
    writeCollectionFile("Birne", {"Braun", "Beige"});
    start("Apfel");
    fillClipboard();
    loadTable("Farben.act", 20);
    if (dirty) {
      ASSERT_EQ(scenario::add(port, state, "Neu gemalt"), 0);
    }
  }
  void start(const std::string& remembered) {
    setPString(lastCollection, remembered.c_str());
    fillColorTableCombo(port);
    chooseInitialCollection(port, state, lastCollection);
    port.takePosted();
  }
  void fillClipboard() {
    selectOnlyItem(port, 0);
    ASSERT_EQ(copySelectedPatterns(port, state), 0);
    ASSERT_GT(state.clipboardCount, 0);
    clipboardBefore = clipboardBytes();
  }
  void loadTable(const std::string& name, int colours) {
    writeColourTable(name, colours);
    port.colorTableFiles.push_back(path(name));
    ASSERT_EQ(loadColorTableFile(port, state), 0);
    selectColorTable(port, state, 0);
  }
  std::string clipboardBytes() const {
    if (!state.clipboard) return std::string();
    return std::string(reinterpret_cast<const char*>(state.clipboard),
                       kRecordBytes * static_cast<size_t>(state.clipboardCount));
  }

  // The user picks item `item` of a drop-down.
  void choose(int comboId, int item) {
    if (comboId == IDC_COLLECTION_COMBO) {
      port.collectionCombo.selected = item;
      onCollectionComboChange(port, state);
    } else {
      port.colorTableCombo.selected = item;
      onColorTableComboChange(port, state);
    }
  }
  int comboCount(int comboId) const {
    return static_cast<int>(
        (comboId == IDC_COLLECTION_COMBO ? port.collectionCombo : port.colorTableCombo)
            .items.size());
  }

  // Every collection file of the folder, name to bytes.
  std::map<std::string, std::string> collectionFiles() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : folderNames(folder.path)) {
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".col") != 0) continue;
      if (isFolder(path(name).c_str())) continue;
      std::string bytes;
      if (readWholeFile(path(name), bytes)) files[name] = bytes;
    }
    return files;
  }

  //--- the checks

  // callerChoosesCurrent: the command left the current collection or table
  // for its caller to set, so only the lists themselves are checked.
  void expectConsistent(const std::string& context, bool callerChoosesCurrent = false) {
    SCOPED_TRACE(context);
    scenario::expectMirrors(port, state);
    // Item k of the collection drop-down names entry k; the four commands follow.
    size_t k = 0;
    int currentAt = -1;
    for (CollectionEntry* e = state.collections; e; e = e->next, ++k) {
      uint8_t name[257];
      displayName(*e, name);
      EXPECT_EQ(comboItem(port.collectionCombo, k), scenario::text(name))
          << "collection item " << k;
      if (e == state.currentCollection) currentAt = static_cast<int>(k);
    }
    EXPECT_EQ(port.collectionCombo.items.size(), k + 4);
    EXPECT_EQ(comboItem(port.collectionCombo, k), loadText(STR_SEPARATOR));
    EXPECT_EQ(comboItem(port.collectionCombo, k + 3), loadText(STR_DELETE_COLLECTION_ITEM));
    if (state.collections && !callerChoosesCurrent) {
      EXPECT_GE(currentAt, 0) << "the current collection is not in the list";
      EXPECT_EQ(currentAt, state.currentCollectionIndex);
    }
    // One item per colour table, then the separator and the load command.
    size_t tables = 0;
    int tableAt = -1;
    for (ColorTable* t = state.colorTables; t; t = t->next, ++tables) {
      if (t == state.currentTable) tableAt = static_cast<int>(tables);
      EXPECT_TRUE(t->count == 0 || t->colors != nullptr);
    }
    EXPECT_EQ(port.colorTableCombo.items.size(), tables + 2);
    EXPECT_EQ(comboItem(port.colorTableCombo, tables + 1), loadText(STR_LOAD_COLOR_TABLE));
    if (state.colorTables && !callerChoosesCurrent) {
      EXPECT_GE(tableAt, 0) << "the table in use is not in the list";
      EXPECT_EQ(tableAt, state.currentTableIndex);
    }
    EXPECT_EQ(clipboardBytes(), clipboardBefore) << "the clipboard changed";
  }

  // The user goes on: adds a pattern with "&Neu" and ends with "&Füllen",
  // which saves. Then every pattern of the files in `before` must still be
  // in some collection file, except those of the collections named in
  // `givenUp` (which the user deleted).
  void expectNoSavedPatternLost(const std::map<std::string, std::string>& before,
                                const std::vector<std::string>& givenUp,
                                const std::string& context) {
    SCOPED_TRACE(context);
    if (state.currentCollection) {
      newPattern(port, state);
      saveCurrentCollection(port, state);
    }
    std::vector<std::string> now;
    for (const auto& file : collectionFiles()) {
      const std::vector<std::string> records = recordsOf(file.second);
      now.insert(now.end(), records.begin(), records.end());
    }
    for (const auto& file : before) {
      if (std::find(givenUp.begin(), givenUp.end(), file.first) != givenUp.end()) continue;
      const std::vector<std::string> records = recordsOf(file.second);
      for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_NE(std::find(now.begin(), now.end(), records[i]), now.end())
            << "pattern " << i << " of " << file.first << " is lost";
      }
    }
  }

  void releaseAndExpectNoLeak(const std::string& context) {
    releaseEditorState(state);
    released = true;
    EXPECT_EQ(liveBlockCount(), blocksBefore) << context << ": blocks leaked";
  }
};

}  // namespace faults

#endif
