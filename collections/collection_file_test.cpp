/*
 * Exercises loading and saving of collection files on a real folder, with disk and memory failures
 * injected through fileFaults and failAllocationAt. A test either builds records in memory with
 * makePatterns or puts raw bytes on disk with readBytes, runs the code, and compares result code,
 * file bytes, records, list and message boxes. readCollection and writeCollection get no path;
 * they work on state.currentCollection, which the fixture points at Test.col. The entry's flags
 * link the two calls: dirty decides whether a save does anything, and readFailed makes a save
 * refuse after a file could not be read.
 */
#include "collections/collection_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_support.h"

namespace {
// Both the entry and the path name Test.col, so what a test writes through file is what the code
// under test opens through the state.
struct CollectionFile : CollectionFixture, ::testing::Test {
  ModelPort port;
  CollectionEntry* entry = addEntry("Test.col");
  std::string file = path("Test.col");

  CollectionFile() { state.currentCollection = entry; }
  // The fault settings outlive the test object, and a failed ASSERT leaves a test early. Clearing
  // them here keeps an armed fault from hitting the next test.
  ~CollectionFile() override {
    fileFaults = {};
    failAllocationAt(0);
  }

  // The records of the file, read into the state.
  int16_t readBytes(const std::string& bytes) {
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and do
    // not compile in a function that returns one.
    EXPECT_TRUE(writeWholeFile(file, bytes));
    return readCollection(port, state);
  }
  // Gives the state `count` records named by `name(i)`, dirty.
  void makePatterns(const std::vector<std::string>& names) {
    freeBlock(state.patterns);
    state.patternCount = static_cast<int32_t>(names.size());
    // 812 bytes a record: 32 for the name, 64 cells of 12, then the reserved word, the id and the
    // size with 4 each.
    state.patterns = static_cast<PatternRecord*>(allocBlock(state.patternCount * 812));
    for (int32_t i = 0; i < state.patternCount; ++i) {
      PatternRecord& r = state.patterns[i];
      setPString(r.name, names[i].c_str());
      // Runs through the valid sizes 2 to 8 and starts over: record 6 gets 8, record 7 gets 2
      // again.
      r.size = 2 + i % 7;
      r.id = ++state.nextId;
      for (int c = 0; c < 64; ++c) {
        // The index depends on both cell and record, so swapped cells or mixed-up records show in
        // a comparison.
        r.cells.cells[c] = PatternCell{c + i, {static_cast<uint16_t>(c), 255, 0}, {0, 0}};
      }
    }
    // A save returns 0 without writing when the entry is clean, so records made here would not
    // reach the disk without this.
    entry->dirty = 1;
  }
  // A file that could not be read whole: marked, and the only box says so.
  void expectToldUnreadable() {
    // Expects exactly one box, so a test that reads several times has to clear port.boxes in
    // between. The ASSERT below leaves only this helper, not the calling test, when it fails.
    EXPECT_EQ(entry->readFailed, 1);
    ASSERT_EQ(port.boxes.size(), 1u);
    // The umlaut stands in a literal of its own because a hex escape takes in all hex digits that
    // follow: the b and e of the next word would become part of it.
    EXPECT_EQ(port.boxes[0].text,
              "Die Sammlung 'Test.col' konnte nicht ganz gelesen werden und wird nicht "
              "\xFC"
              "berschrieben.");
    EXPECT_EQ(port.boxes[0].caption, "FEHLER");
    EXPECT_EQ(port.boxes[0].style, BOX_OK | BOX_ICON_ERROR);
  }
  std::string fileBytes() {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(file, bytes));
    return bytes;
  }
};

// Makes a mismatch readable in the test output. The loop variable is unsigned so that a byte such
// as 0xC8 gives the digit positions 12 and 8, not a negative index.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
}  // namespace

//--- byte order ---------------------------------------------------------------------

TEST(CollectionByteOrder, ReverseBytes32) {
  // Covers values that must change and values that read the same both ways. 0x80000000 turning
  // into 0x80 also shows that no sign bits are smeared in.
  const struct {
    uint32_t in, out;
  } cases[] = {{0x12345678u, 0x78563412u},
               {0xFFFFFFFFu, 0xFFFFFFFFu},
               {1u, 0x01000000u},
               {0x80000000u, 0x00000080u},
               {0u, 0u}};
  for (const auto& c : cases) {
    uint32_t v = c.in;
    reverseBytes32(&v);
    EXPECT_EQ(v, c.out) << std::hex << c.in;
  }
}

TEST(CollectionByteOrder, ConvertTwiceGivesTheRecordsBack) {
  PatternRecord records[2];
  // A step of 7 gives four different bytes in any 4-byte field, so a reversal cannot go unnoticed
  // by leaving a field as it was.
  for (size_t i = 0; i < sizeof records; ++i) reinterpret_cast<uint8_t*>(records)[i] = i * 7 + 3;
  PatternRecord copy[2];
  std::memcpy(copy, records, sizeof records);
  convertRecordOrder(records, 2);
  EXPECT_NE(std::memcmp(copy, records, sizeof records), 0);
  // Only the id, the size and the 64 colour indices are turned round.
  EXPECT_EQ(std::memcmp(copy[1].name, records[1].name, 32), 0);
  // The 8 bytes are the three 16-bit colours and the two bytes after them. Looking at the second
  // record also shows that the step from record to record is right.
  EXPECT_EQ(std::memcmp(copy[1].cells.cells[5].cellColor, records[1].cells.cells[5].cellColor, 8),
            0);
  EXPECT_EQ(records[1].reserved, copy[1].reserved);
  // Reversing is its own inverse, so the same function serves both directions. Calling it once too
  // often leaves the records in the wrong order.
  convertRecordOrder(records, 2);
  EXPECT_EQ(std::memcmp(copy, records, sizeof records), 0);
}

//--- writing ------------------------------------------------------------------------

TEST_F(CollectionFile, WritesTheBytesOfTheFormat) {
  makePatterns({"Muster"});
  PatternRecord& r = state.patterns[0];
  // Four different bytes, so a wrong byte order shows in the file.
  r.id = 0x01020304;
  r.size = 3;
  r.cells.cells[0] = PatternCell{200, {255, 0, 51}, {0, 0}};
  r.cells.cells[1] = PatternCell{-1, {0, 0, 0}, {0, 0}};
  // The last two bytes of a cell are given values here to prove that they are stored as they lie
  // and not cleared.
  r.cells.cells[2] = PatternCell{255, {255, 255, 255}, {0xAB, 0xCD}};
  for (int c = 3; c < 64; ++c) r.cells.cells[c] = PatternCell{0, {255, 255, 255}, {0, 0}};
  r.name[20] = 'x';  // behind the text: stored as it lies
  PatternRecord before = r;

  ASSERT_EQ(writeCollection(port, state, false), 0);
  EXPECT_EQ(entry->dirty, 0);
  const std::string bytes = fileBytes();
  ASSERT_EQ(bytes.size(), 816u);
  EXPECT_EQ(hex(bytes.substr(0, 4)), "00 00 00 02");
  EXPECT_EQ(hex(bytes.substr(4, 8)), "06 4D 75 73 74 65 72 00");
  EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 20]), 'x');
  // The first cell starts at 36, after 4 bytes of version and 32 of name. Its index 200 is
  // big-endian (00 00 00 C8), while the colours 255, 0 and 51 keep the low byte first (FF 00, 00
  // 00, 33 00).
  EXPECT_EQ(hex(bytes.substr(36, 12)), "00 00 00 C8 FF 00 00 00 33 00 00 00");
  EXPECT_EQ(hex(bytes.substr(48, 12)), "FF FF FF FF 00 00 00 00 00 00 00 00");
  EXPECT_EQ(hex(bytes.substr(60, 12)), "00 00 00 FF FF 00 FF 00 FF 00 AB CD");
  // 804 is 36 + 64 * 12, the end of the cells: the reserved word, the id and the size follow, the
  // last two big-endian.
  EXPECT_EQ(hex(bytes.substr(804, 12)), "00 00 00 00 01 02 03 04 00 00 00 03");
  // The records in memory are back in memory order.
  EXPECT_EQ(std::memcmp(&before, &state.patterns[0], sizeof before), 0);

  // Builds the whole file a second time from the helpers, which covers the cells not looked at
  // above. The name bytes are taken from the file itself because they were checked already.
  std::string expected = be32(2) + bytes.substr(4, 32);
  expected += cellBytes(200, 255, 0, 51) + cellBytes(-1, 0, 0, 0);
  // Spelled out by hand because this cell's last two bytes are not zero.
  expected += be32(255) + le16(255) + le16(255) + le16(255) + "\xAB\xCD";
  for (int c = 3; c < 64; ++c) expected += cellBytes(0, 255, 255, 255);
  expected += be32(0) + be32(0x01020304) + be32(3);
  EXPECT_EQ(hex(bytes), hex(expected));
}

TEST_F(CollectionFile, EmptyDirtyCollectionIsFourBytes) {
  // Without records the file is just the version. The folder listing below also shows that neither
  // a temporary file nor a lock stays behind.
  entry->dirty = 1;
  ASSERT_EQ(writeCollection(port, state, false), 0);
  EXPECT_EQ(hex(fileBytes()), "00 00 00 02");
  EXPECT_EQ(folderNames(folder.path), std::vector<std::string>{"Test.col"});
}

TEST_F(CollectionFile, CleanCollectionIsNotWrittenEvenWhenItsFileIsGone) {
  makePatterns({"A"});
  entry->dirty = 0;
  EXPECT_EQ(writeCollection(port, state, false), 0);
  // With ask set there is still no question: the dirty flag is looked at before the user is.
  EXPECT_EQ(writeCollection(port, state, true), 0);
  EXPECT_FALSE(fileThere(file));
  EXPECT_TRUE(port.boxes.empty());
}

TEST_F(CollectionFile, AskingAnswerNoKeepsTheFileAndClearsDirty) {
  ASSERT_TRUE(writeWholeFile(file, "alt"));
  makePatterns({"A"});
  port.boxAnswers = {ANSWER_NO};
  EXPECT_EQ(writeCollection(port, state, true), 0);
  EXPECT_EQ(fileBytes(), "alt");
  EXPECT_EQ(entry->dirty, 0);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].owner, BoxOwner::Dialog);
  EXPECT_EQ(port.boxes[0].text, "Sollen die \xC4nderungen an \"Test.col\" gespeichert werden?");
  EXPECT_EQ(port.boxes[0].caption, "BEST\xC4TIGUNG");
  EXPECT_EQ(port.boxes[0].style, BOX_YESNO | BOX_ICON_QUESTION);

  // Answering No cleared the flag, so without setting it again the next save would return 0 at
  // once and the Yes path would not be reached.
  entry->dirty = 1;
  port.boxAnswers = {ANSWER_YES};
  EXPECT_EQ(writeCollection(port, state, true), 0);
  EXPECT_EQ(fileBytes().size(), 816u);
  EXPECT_EQ(entry->dirty, 0);
  EXPECT_EQ(port.unscripted, 0);
}

TEST_F(CollectionFile, FailedSaveKeepsTheOldFileAndStaysDirty) {
  const std::string old = be32(2) + recordBytes("Alt", 4, 9, 3, 1, 2, 3);
  struct {
    const char* what;
    // A pointer to member picks which fault a row arms, and at says which call of that kind fails.
    // Write 1 is the header and write 2 the records, so the order of the two writes matters to
    // this table.
    long FileFaults::*fault;
    long at;
  } cases[] = {
      {"another process holds the lock", &FileFaults::failLockAt, 1},
      {"the temporary file cannot be made", &FileFaults::failTemporaryAt, 1},
      {"the header cannot be written", &FileFaults::failWriteAt, 1},
      {"the records cannot be written", &FileFaults::failWriteAt, 2},
      {"the close fails", &FileFaults::failCloseAt, 1},
      {"the old file cannot be replaced", &FileFaults::failReplaceAt, 1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(writeWholeFile(file, old));
    entry->stamped = 0;  // as if just read
    makePatterns({"Neu", "Neuer"});
    // Taken before the save, to show that a failure at any of these steps leaves the records in
    // memory order and not half converted.
    std::vector<uint8_t> memory(reinterpret_cast<uint8_t*>(state.patterns),
                                reinterpret_cast<uint8_t*>(state.patterns) + 2 * 812);
    // Clears the fault of the previous row first, so that one fault is armed at a time.
    fileFaults = {};
    fileFaults.*c.fault = c.at;
    EXPECT_EQ(writeCollection(port, state, false), -23) << c.what;
    EXPECT_EQ(fileBytes(), old) << c.what;
    EXPECT_EQ(entry->dirty, 1) << c.what;
    EXPECT_EQ(folderNames(folder.path), std::vector<std::string>{"Test.col"}) << c.what;
    EXPECT_EQ(std::memcmp(memory.data(), state.patterns, memory.size()), 0) << c.what;
  }
  fileFaults = {};
  // Works because the failed saves left dirty at 1; had they cleared it, this call would return 0
  // and the old file would stay.
  EXPECT_EQ(writeCollection(port, state, false), 0);  // a later save tries again
  EXPECT_EQ(fileBytes().size(), 4u + 2 * 812);
}

TEST_F(CollectionFile, SaveIntoAMissingFolderFails) {
  // The folder itself does not exist, so the save must fail with the same -23 and keep the entry
  // dirty, not create the folder.
  std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s/fehlt",
                folder.path.c_str());
  makePatterns({"A"});
  EXPECT_EQ(writeCollection(port, state, false), -23);
  EXPECT_EQ(entry->dirty, 1);
}

//--- reading ------------------------------------------------------------------------

TEST_F(CollectionFile, VersionRules) {
  // Put in reverse alphabetical order, so the check for "Eins" first proves that reading sorts.
  const std::string two = recordBytes("Zwei", 2) + recordBytes("Eins", 3);
  const std::string message = "Falsche Versionsnummer in der Sammlungsdatei (Test.col)";
  // The version is signed, and up to 2 it brings no message. From 3 to 15 a 24-byte header is
  // expected: version, a little-endian count and 16 bytes that are skipped. The count is limited
  // to what the file holds (40 becomes 2) and a negative one becomes 0. From 16 on the records
  // follow the version directly again, but the message still appears.
  struct {
    const char* what;
    std::string bytes;
    bool warned;
    int32_t count;
  } cases[] = {
      {"version 2", be32(2) + two, false, 2},
      {"version 1", be32(1) + two, false, 2},
      {"version 0", be32(0) + two, false, 2},
      {"a negative version", be32(-1) + two, false, 2},
      {"the smallest version", be32(INT_MIN) + two, false, 2},
      {"version 16: as version 1", be32(16) + two, true, 2},
      {"the largest version", be32(INT_MAX) + two, true, 2},
      {"version 3: count and 16 bytes", be32(3) + le32(2) + std::string(16, '\x55') + two, true, 2},
      {"version 15: a count of one", be32(15) + le32(1) + std::string(16, '\0') + two, true, 1},
      {"version 7: count larger than the file", be32(7) + le32(40) + std::string(16, '\0') + two,
       true, 2},
      {"version 7: count 2^31 - 1", be32(7) + le32(INT_MAX) + std::string(16, '\0') + two, true, 2},
      {"version 3: negative count", be32(3) + le32(-5) + std::string(16, '\0') + two, true, 0},
      // 00 00 00 01 taken least significant byte first is 2^24, more than the file holds.
      {"version 3: the count is not big-endian", be32(3) + be32(1) + std::string(16, '\0') + two,
       true, 2},
      {"version 4: shorter than its header", be32(4) + le32(1), true, 0},
      {"version 3: a record cut short counts",
       be32(3) + le32(3) + std::string(16, '\0') + two + std::string(500, '\0'), true, 3},
      {"version 3: one byte of a record counts",
       be32(3) + le32(3) + std::string(16, '\0') + two + std::string(1, '\0'), true, 3},
  };
  for (auto& c : cases) {
    port.boxes.clear();
    // The message is a warning, not a refusal: the result is 0 and the records are loaded even for
    // an unknown version.
    ASSERT_EQ(readBytes(c.bytes), 0) << c.what;
    EXPECT_EQ(state.patternCount, c.count) << c.what;
    EXPECT_EQ(port.listCount(), c.count) << c.what;
    if (c.warned) {
      ASSERT_EQ(port.boxes.size(), 1u) << c.what;
      EXPECT_EQ(port.boxes[0].text, message);
      EXPECT_EQ(port.boxes[0].caption, "FEHLER");
      EXPECT_EQ(port.boxes[0].owner, BoxOwner::None);
      EXPECT_EQ(port.boxes[0].style, BOX_OK | BOX_ICON_ERROR);
    } else {
      EXPECT_TRUE(port.boxes.empty()) << c.what;
    }
    if (c.count == 2) {  // sorted by name
      EXPECT_EQ(pstringText(state.patterns[0].name), "Eins") << c.what;
      EXPECT_EQ(state.patterns[0].size, 3) << c.what;
      EXPECT_EQ(pstringText(state.patterns[1].name), "Zwei") << c.what;
    }
  }

  // The record cut short keeps what the file has; the rest reads as zero.
  const std::string third = recordBytes("Drei", 5, 0, 200, 255, 0, 51);
  // 44 bytes are the 32 of the name and the first cell of 12, so cell 0 is complete and cell 1 is
  // the first to be filled with zeros.
  ASSERT_EQ(readBytes(be32(3) + le32(3) + std::string(16, '\0') + two + third.substr(0, 44)), 0);
  ASSERT_EQ(state.patternCount, 3);
  const PatternRecord& cut = state.patterns[0];  // "Drei" sorts first
  EXPECT_EQ(pstringText(cut.name), "Drei");
  EXPECT_EQ(cut.cells.cells[0].colorIndex, 200);
  EXPECT_EQ(cut.cells.cells[1].colorIndex, 0);  // beyond the file's end
  EXPECT_EQ(cut.size, 2);                       // 0 from the file, brought into range
}

TEST_F(CollectionFile, FileSizes) {
  // 4 + 812 N + k bytes: N records for k up to 808, N + 1 from 809 on. The
  // id's bytes (never used) stand right before the size that a cut cuts.
  const std::string one = recordBytes("R", 8, 0x01020304, 7, 10, 20, 30);
  struct {
    size_t size;
    int32_t count;
  } cases[] = {{0, 0},
               {1, 0},
               {3, 0},
               {4, 0},
               {5, 0},
               {4 + 808, 0},
               {4 + 809, 1},
               {4 + 811, 1},
               {4 + 812, 1},
               {4 + 812 + 808, 1},
               {4 + 812 + 809, 2},
               {4 + 812 + 811, 2}};
  for (const auto& c : cases) {
    // The sizes are prefixes of a file of two records, 1628 bytes. Unlike the counted versions 3
    // to 15, where one byte of a further record is enough, a rest counts here only when it reaches
    // into the size field, which starts at 808.
    const std::string whole = be32(2) + one + one;
    ASSERT_EQ(readBytes(whole.substr(0, c.size)), 0) << c.size;
    EXPECT_EQ(state.patternCount, c.count) << c.size;
    EXPECT_TRUE(port.boxes.empty()) << c.size;
    if (c.count > 0) {
      const PatternRecord& last = state.patterns[c.count - 1];
      // For example 4 + 812 + 809 = 1625 is less than 4 + 1624 = 1628, so the second record is
      // cut. The size 8 is stored as 00 00 00 08, so losing its last byte leaves 0, which is
      // raised to 2.
      const bool cut = c.size < 4 + 812u * c.count;
      // The last record's size lies in its last four bytes; a cut record is
      // completed with zero bytes and its size is taken as 2.
      EXPECT_EQ(last.size, cut ? 2 : 8) << c.size;
      EXPECT_EQ(pstringText(last.name), "R") << c.size;
      EXPECT_EQ(last.cells.cells[63].colorIndex, 7) << c.size;
      EXPECT_EQ(last.cells.cells[63].cellColor[2], 30) << c.size;
      EXPECT_NE(last.id, 0) << c.size;
    }
  }
}

TEST_F(CollectionFile, ValuesOutsideTheirRangesAreClamped) {
  std::string r = recordBytes("Name", 5);
  // The first byte of a name is its length. It is cut to 31, so the text becomes "Name" followed
  // by 27 zero bytes.
  r[0] = static_cast<char>(200);  // a name length above 31
  std::string bytes = be32(2) + r + recordBytes("Null", 0) + recordBytes("Neun", 9) +
                      recordBytes("Minus", -5) + recordBytes("Gross", INT_MAX);
  // 4 + 812 + 800 is the reserved word of the second record. Reading sets it to 0 whatever the
  // file says.
  bytes.replace(4 + 812 + 800, 4, be32(0x11223344));  // a reserved word that is not 0
  ASSERT_EQ(readBytes(bytes), 0);
  ASSERT_EQ(state.patternCount, 5);
  std::map<std::string, int32_t> sizes;
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(state.patterns[i].name[0], 31);
    EXPECT_EQ(state.patterns[i].reserved, 0);
    // Keyed by name because reading sorts the records. Cutting to five characters turns the
    // overlong name into "Name" and one zero byte, the key looked up at the end.
    sizes[pstringText(state.patterns[i].name).substr(0, 5)] = state.patterns[i].size;
  }
  EXPECT_EQ(sizes["Null"], 2);
  EXPECT_EQ(sizes["Neun"], 8);
  EXPECT_EQ(sizes["Minus"], 2);
  EXPECT_EQ(sizes["Gross"], 8);
  EXPECT_EQ(sizes[std::string("Name") + std::string(1, '\0')], 5);
}

TEST_F(CollectionFile, RoundTripSortsAndGivesFreshIds) {
  makePatterns({"Zebra", "apfel", "\xE4hnlich", "Birne"});
  // Reading replaces the records in the state, so the comparison needs a copy of its own.
  PatternRecord written[4];
  std::memcpy(written, state.patterns, sizeof written);
  ASSERT_EQ(writeCollection(port, state, false), 0);
  const int32_t idsBefore = state.nextId;

  ASSERT_EQ(readCollection(port, state), 0);
  ASSERT_EQ(state.patternCount, 4);
  // Letter case does not count, so "apfel" comes before "Birne", but the umlaut sorts by its code
  // 0xE4, after Z.
  const char* order[] = {"apfel", "Birne", "Zebra", "\xE4hnlich"};
  for (int i = 0; i < 4; ++i) {
    const PatternRecord& r = state.patterns[i];
    EXPECT_EQ(pstringText(r.name), order[i]);
    EXPECT_EQ(port.patternList.items[i].text, order[i]);
    EXPECT_EQ(port.patternList.items[i].data, r.id);
    const PatternRecord* w = std::find_if(written, written + 4, [&](const PatternRecord& x) {
      return pstringText(x.name) == order[i];
    });
    ASSERT_NE(w, written + 4);
    EXPECT_EQ(std::memcmp(&w->cells, &r.cells, sizeof r.cells), 0);
    EXPECT_EQ(r.size, w->size);
    EXPECT_GT(r.id, idsBefore);
  }
  // Fresh ids in file order, from the old counter on.
  EXPECT_EQ(state.nextId, idsBefore + 4);
  // Ids are given out before sorting: the third place in the list holds the lowest new id.
  EXPECT_EQ(state.patterns[2].id, idsBefore + 1);  // "Zebra" came first in the file
}

TEST_F(CollectionFile, SecondReadGivesGreaterIds) {
  // Both records carry id 77 in the file. Stored ids are not used, so duplicates there do no harm.
  ASSERT_EQ(readBytes(be32(2) + recordBytes("A", 2, 77) + recordBytes("B", 2, 77)), 0);
  std::set<int32_t> first;
  for (int i = 0; i < state.patternCount; ++i) first.insert(state.patterns[i].id);
  ASSERT_EQ(readCollection(port, state), 0);
  ASSERT_EQ(state.patternCount, 2);
  // Compared with the largest id of the first read. An id remembered from before a reload
  // therefore matches no record after it.
  for (int i = 0; i < state.patternCount; ++i) EXPECT_GT(state.patterns[i].id, *first.rbegin());
  EXPECT_EQ(port.listCount(), 2);  // the list was emptied first
}

TEST_F(CollectionFile, MissingFileIsAnEmptyCollection) {
  ASSERT_EQ(readBytes(be32(2) + recordBytes("A", 2)), 0);
  ASSERT_EQ(state.patternCount, 1);
  TempFolder::removeAll(file);
  // The read reports failure but still empties the state, so the records of the earlier read do
  // not linger under a file that is gone.
  EXPECT_EQ(readCollection(port, state), -23);
  EXPECT_EQ(state.patternCount, 0);
  EXPECT_EQ(state.patterns, nullptr);
  EXPECT_EQ(port.listCount(), 0);
  EXPECT_EQ(entry->dirty, 0);  // reading leaves the flag alone
}

// Without memory the collection reads as empty and the user is told; its
// file keeps what it holds: a save is refused until a read succeeds
// (answering No still discards). The records go straight into their block:
// a read allocates nothing else.
TEST_F(CollectionFile, NoMemoryGivesAnEmptyCollectionThatIsNotSavedOverItsFile) {
  const std::string bytes = be32(2) + recordBytes("A", 2);
  ASSERT_TRUE(writeWholeFile(file, bytes));
  const long before = allocationCount();
  ASSERT_EQ(readCollection(port, state), 0);
  EXPECT_EQ(allocationCount() - before, 1);

  // A read makes a single allocation, as counted above, so failing the next one hits the block for
  // the records.
  failAllocationAt(1);
  EXPECT_EQ(readCollection(port, state), -23);
  // Disarmed before going on, since makePatterns below needs memory itself.
  failAllocationAt(0);
  EXPECT_EQ(state.patternCount, 0);
  EXPECT_EQ(port.listCount(), 0);
  expectToldUnreadable();
  makePatterns({"Neu"});
  EXPECT_EQ(writeCollection(port, state, false), -23);
  EXPECT_EQ(fileBytes(), bytes);
  EXPECT_EQ(entry->dirty, 1);
  port.boxAnswers = {ANSWER_NO};
  EXPECT_EQ(writeCollection(port, state, true), 0);
  EXPECT_EQ(entry->dirty, 0);
  // A read that succeeds resets readFailed, which is what lets the last save of this test through.
  ASSERT_EQ(readCollection(port, state), 0);
  EXPECT_EQ(entry->readFailed, 0);
  EXPECT_EQ(state.patternCount, 1);
  makePatterns({"Neu"});
  EXPECT_EQ(writeCollection(port, state, false), 0);
}

TEST_F(CollectionFile, FileThatWouldNotOpenIsNotSavedOver) {
  const std::string bytes = be32(2) + recordBytes("A", 2);
  ASSERT_TRUE(writeWholeFile(file, bytes));
  // The file exists but cannot be opened. The result is -23 just as for a missing file, so
  // readFailed alone tells the two apart: 1 here, 0 once the file is gone.
  fileFaults.failOpenAt = 1;
  EXPECT_EQ(readCollection(port, state), -23);
  EXPECT_EQ(entry->readFailed, 1);
  makePatterns({"Neu"});
  EXPECT_EQ(writeCollection(port, state, false), -23);
  EXPECT_EQ(fileBytes(), bytes);

  // A missing file holds nothing: the collection is saved.
  TempFolder::removeAll(file);
  EXPECT_EQ(readCollection(port, state), -23);
  EXPECT_EQ(entry->readFailed, 0);
  makePatterns({"Neu"});
  EXPECT_EQ(writeCollection(port, state, false), 0);
  EXPECT_EQ(fileBytes().size(), 816u);
}

TEST_F(CollectionFile, ParseAcceptsAnyBytes) {
  // Every prefix of a file with odd values parses without reading past its end
  // (the sanitizers watch), and every record it gives is within its ranges.
  std::string bytes = be32(9) + le32(INT_MAX) + std::string(16, '\xFF');
  bytes += recordBytes("x", -1) + std::string(900, '\xFF');
  // The full length is 24 + 812 + 900 = 1736 = 248 * 7, so the last round parses the whole input.
  // The steps also cut inside the header, the name, the cells and the size.
  for (size_t n = 0; n <= bytes.size(); n += 7) {
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + n);  // no slack behind it
    PatternRecord* records = nullptr;
    int32_t count = -1;
    EXPECT_EQ(parseCollection(port, state, exact.data(), static_cast<int32_t>(n), "x.col", records,
                              count),
              0);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_LE(records[i].name[0], 31);
      EXPECT_GE(records[i].size, 2);
      EXPECT_LE(records[i].size, 8);
    }
    // The block belongs to the caller, who frees it after each parse.
    freeBlock(records);
  }
}

// A file of 2 GiB or more is more than a 32-bit size can say: it is not read
// as empty, the user is told, and a save never replaces it.
TEST_F(CollectionFile, FileOfTwoGigabytesIsUnreadableAndNeverSavedOver) {
  // In 32 bits, 2^31 + 816 would turn negative and 2^32 + 4 would become 4, which looks like a
  // proper empty collection. Both must be caught before the size is narrowed.
  const int64_t huge = (int64_t{1} << 31) + 816;
  for (int64_t size : {huge, (int64_t{1} << 32) + 4}) {
    ASSERT_TRUE(writeWholeFile(file, be32(2) + recordBytes("A", 2)));
    // Lengthens the file without filling the disk, as the added range reads as zeros and takes no
    // blocks where the file system supports holes.
    ASSERT_EQ(truncate(file.c_str(), size), 0);  // sparse
    port.boxes.clear();
    EXPECT_EQ(readCollection(port, state), -23) << size;
    EXPECT_EQ(state.patternCount, 0);
    expectToldUnreadable();
    makePatterns({"Neu"});
    EXPECT_EQ(writeCollection(port, state, false), -23);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Only the length is compared, which is enough: a save that went through would leave a file of
    // 816 bytes.
    EXPECT_EQ(static_cast<int64_t>(info.st_size), size);
  }
}
