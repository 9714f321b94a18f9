/*
 * Checks the list of collections against a real temporary folder: linking and freeing entries,
 * what a scan lists or creates, and which names match or clash. The scan tests put files on disk
 * first and then compare the entries in the EditorState, while the name tests append entries that
 * have no file behind them. Message boxes collect in the ModelPort, so an empty port.boxes means
 * that nothing was reported to the user. Failed allocations are provoked by number through
 * failAllocationAt.
 */
#include "collections/collection_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_support.h"

namespace {
struct CollectionList : CollectionFixture, ::testing::Test {
  ModelPort port;
  // This body runs before the base fixture releases the state, so a failure armed by a test is
  // reset before that cleanup and before the next test.
  ~CollectionList() override { failAllocationAt(0); }

  // The files of the folder in the order the directory search gives them.
  std::vector<std::string> searchOrder() {
    // The lambda captures nothing, so it can be passed as a plain callback; the vector reaches it
    // through the context pointer instead.
    std::vector<std::string> names;
    listFolder(
        folder.path.c_str(), ".col",
        [](const char* name, void* context) {
          static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &names);
    return names;
  }
  CollectionEntry* find(const char* name, int16_t& position) {
    // One length byte and up to 255 characters fill the 256 bytes exactly.
    uint8_t p[256];
    setPString(p, name);
    return findCollection(state, p, position);
  }
  bool taken(const char* name) {
    uint8_t p[256];
    setPString(p, name);
    return collectionNameTaken(state, p);
  }
};
}  // namespace

TEST_F(CollectionList, AppendRemoveAndFreeKeepTheListAndTheBlocks) {
  CollectionEntry* a = addEntry("a.col");
  CollectionEntry* b = addEntry("b.col");
  addEntry("c.col");
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"a.col", "b.col", "c.col"}));
  // Removing the current collection must also clear this pointer, or it would still refer to the
  // removed entry.
  state.currentCollection = b;
  removeCollection(state, b);
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"a.col", "c.col"}));
  EXPECT_EQ(state.currentCollection, nullptr);
  // Now the entry at the head goes, so state.collections itself has to move on to c.
  removeCollection(state, a);
  EXPECT_EQ(entryNames(), std::vector<std::string>{"c.col"});
  // 812 bytes is also the length of a file record as recordBytes builds it: 32 for the name, 64
  // cells of 12, and three 4-byte integers.
  state.patterns = static_cast<PatternRecord*>(allocBlock(812));
  state.patternCount = 1;
  freeCollections(state);
  EXPECT_EQ(state.collections, nullptr);
  EXPECT_EQ(state.patterns, nullptr);
  // The count from before the test is reached only if a and b were freed on removal, since
  // freeCollections could no longer find them in the list.
  EXPECT_EQ(liveBlockCount(), blocksBefore);
}

TEST_F(CollectionList, ScanListsTheReadableFilesInSearchOrder) {
  // The contents differ on purpose: a single byte, nothing at all, and four bytes without a
  // record. All three files must be listed, so the scan may not judge a file by its contents.
  ASSERT_TRUE(writeWholeFile(path("Erste.col"), "x"));
  ASSERT_TRUE(writeWholeFile(path("Zweite.col"), ""));
  ASSERT_TRUE(writeWholeFile(path("Dritte.col"), be32(2)));
  ASSERT_TRUE(writeWholeFile(path("keine.txt"), ""));
  ASSERT_TRUE(writeWholeFile(path("Sammlung.col.tmp"), ""));
  // Unreadable ones, wherever the search puts them: a link to nothing and a
  // folder that carries the extension.
  ASSERT_EQ(symlink("fehlt", path("Verloren.col").c_str()), 0);
  ASSERT_EQ(mkdir(path("Ordner.col").c_str(), 0777), 0);
  std::vector<std::string> expected;
  for (const std::string& n : searchOrder())
    if (n != "Verloren.col" && n != "Ordner.col") expected.push_back(n);
  // Guards the test itself: if the search had missed a file, expected would be too short and the
  // comparison below would prove little.
  ASSERT_EQ(expected.size(), 3u);

  scanCollections(port, state);
  EXPECT_EQ(entryNames(), expected);
  for (CollectionEntry* e = state.collections; e; e = e->next) EXPECT_EQ(e->dirty, 0);
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_FALSE(fileThere(path("Sammlung.col")));
}

TEST_F(CollectionList, ScanSkipsAFileThatCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "as root a mode of 000 does not keep a file from being read";
  ASSERT_TRUE(writeWholeFile(path("A.col"), ""));
  ASSERT_TRUE(writeWholeFile(path("B.col"), ""));
  ASSERT_TRUE(writeWholeFile(path("C.col"), ""));
  ASSERT_EQ(chmod(path("B.col").c_str(), 0), 0);
  scanCollections(port, state);
  std::vector<std::string> names = entryNames();
  // The search order is not fixed, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.col", "C.col"}));
}

TEST_F(CollectionList, EmptyFolderGetsTheDefaultCollection) {
  scanCollections(port, state);
  EXPECT_EQ(entryNames(), std::vector<std::string>{"Sammlung.col"});
  // Starts out non-empty so that the comparison with "" shows the read really replaced it.
  std::string bytes = "?";
  ASSERT_TRUE(readWholeFile(path("Sammlung.col"), bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(port.boxes.empty());
}

TEST_F(CollectionList, MissingFolderStillListsTheDefaultCollection) {
  // The folder path now names a subfolder that was never made, so the default file cannot be
  // created. The entry must appear all the same, together with one error box.
  std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s/fehlt",
                folder.path.c_str());
  scanCollections(port, state);
  EXPECT_EQ(entryNames(), std::vector<std::string>{"Sammlung.col"});
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, "Standardsammlung konnte nicht erstellt werden");
  EXPECT_EQ(port.boxes[0].caption, "FEHLER");
  EXPECT_EQ(port.boxes[0].owner, BoxOwner::None);
  EXPECT_EQ(port.boxes[0].style, BOX_OK | BOX_ICON_ERROR);
}

TEST_F(CollectionList, DefaultCollectionNeverEmptiesAFile) {
  const std::string bytes = be32(2) + recordBytes("Bleibt", 2);
  ASSERT_TRUE(writeWholeFile(path("Sammlung.col"), bytes));
  // The result is 0 and an entry is added although the file already exists; its 816 bytes must
  // come through unchanged.
  EXPECT_EQ(createDefaultCollection(port, state), 0);
  std::string now;
  ASSERT_TRUE(readWholeFile(path("Sammlung.col"), now));
  EXPECT_EQ(now, bytes);
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_EQ(entryNames(), std::vector<std::string>{"Sammlung.col"});

  // A folder of that name is no collection file.
  freeCollections(state);
  TempFolder::removeAll(path("Sammlung.col"));
  ASSERT_EQ(mkdir(path("Sammlung.col").c_str(), 0777), 0);
  // A file that cannot be made is reported by the box, not by the result, which stays 0.
  EXPECT_EQ(createDefaultCollection(port, state), 0);
  EXPECT_EQ(port.boxes.size(), 1u);
}

TEST_F(CollectionList, NoMemory) {
  ASSERT_TRUE(writeWholeFile(path("A.col"), ""));
  ASSERT_TRUE(writeWholeFile(path("B.col"), ""));
  // The first allocation fails, so there is no entry to append and the call gives -108.
  failAllocationAt(1);
  EXPECT_EQ(createDefaultCollection(port, state), -108);
  EXPECT_EQ(state.collections, nullptr);
  // The scan stops at the first entry it cannot have and keeps the others.
  failAllocationAt(2);
  scanCollections(port, state);
  // Which of the two files was kept depends on the search order, so only the number is checked.
  EXPECT_EQ(entryNames().size(), 1u);
  EXPECT_FALSE(fileThere(path("Sammlung.col")));
}

TEST_F(CollectionList, FindByDisplayName) {
  addEntry("Sammlung.col");
  addEntry("a.col");
  addEntry("a.b.col");
  struct {
    const char* name;
    int16_t position;
  } cases[] = {
      {"Sammlung", 0},
      {"Sammlung.col", 0},
      {"sammlung", -1},
      {"SAMMLUNG", -1},
      {"a", 1},
      {"a.col", 1},
      {"a.b", 2},
      {"a.b.col", 2},
      {"a.x", 1},  // with its extension cut
                   // off
      {"", -1},
      {"b", -1},
  };
  // "a.b" must give 2: the name as given is tried on the whole list before the extension is cut,
  // otherwise the cut name "a" would match at 1. Position starts at 99 so that a miss has to write
  // -1 itself.
  for (const auto& c : cases) {
    int16_t position = 99;
    CollectionEntry* found = find(c.name, position);
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(found != nullptr, c.position >= 0) << c.name;
  }
}

TEST_F(CollectionList, NameTakenIgnoresLetterCaseAsTheFileSystemDoes) {
  addEntry("Sammlung.col");
  addEntry("\xC4rger.col");  // Ärger
  // The literal is split because e is a hex digit and would otherwise be read as part of the
  // escape \xDF.
  addEntry(
      "Stra\xDF"
      "e.col");  // Straße
  addEntry(
      "\x8A"
      "koda.col");  // Škoda
  struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"Sammlung", true},
      {"sammlung", true},
      {"SAMMLUNG", true},
      {"Sammlung.col", true},
      {"\xE4rger", true},  // ärger
      {"\xE4RGER", true},
      {"STRASSE", false},  // ß has no capital in the file system's table
      {"STRA\xDF"
       "E",
       true},
      {"\x9A"
       "koda",
       true},  // škoda
      {"Sammlung2", false},
      {"Neue Sammlung", false},
  };
  for (const auto& c : cases) EXPECT_EQ(taken(c.name), c.taken) << c.name;
}

TEST_F(CollectionList, RenamedCollectionMayChangeItsCase) {
  CollectionEntry* self = addEntry("Sammlung.col");
  addEntry("Andere.col");
  state.renamingCollection = self;
  EXPECT_TRUE(taken("Sammlung"));  // unchanged: it exists under that name
  EXPECT_FALSE(taken("sammlung"));
  EXPECT_FALSE(taken("SAMMLUNG"));
  EXPECT_TRUE(taken("andere"));
  // With the pointer cleared, the spelling that was free above clashes again.
  state.renamingCollection = nullptr;
  EXPECT_TRUE(taken("sammlung"));
}

TEST(CollectionNames, FoldLetterCase) {
  int pairs = 0;
  // c is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int c = 0; c < 256; ++c) {
    const uint8_t f = foldLetterCase(static_cast<uint8_t>(c));
    EXPECT_EQ(foldLetterCase(f), f) << c;  // folding twice changes nothing more
    if (f != c) ++pairs;
  }
  // 0xC0..0xDE are 31 codes; without × at 0xD7, 30 are left.
  EXPECT_EQ(pairs, 26 + 30 + 4);          // A..Z, À..Þ without ×, Š Œ Ž Ÿ
  EXPECT_EQ(foldLetterCase(0xDF), 0xDF);  // ß
  EXPECT_EQ(foldLetterCase(0xD7), 0xD7);  // ×
  EXPECT_EQ(foldLetterCase(0x9F), 0xFF);  // Ÿ
  EXPECT_EQ(foldLetterCase('Z'), 'z');
  EXPECT_EQ(foldLetterCase('['), '[');
}
