#include "shell/preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/file_io.h"
#include "support/pstring.h"
#include "support/string_table.h"
#include "tests/temp_folder.h"

namespace {
std::string text(const uint8_t* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string parse(const std::string& file, const std::string& before = "") {
  uint8_t name[256];
  setPString(name, before.c_str());
  parsePreferences(file.data(), static_cast<int32_t>(file.size()), name);
  return text(name);
}

struct LineCase {
  const char* what;
  std::string file;
  std::string expected;
};
}  // namespace

TEST(Preferences, LinesOfTheFile) {
  const std::string longName(284, 'a');
  const LineCase cases[] = {
      {"key and name without a space", "LastCollection:Muster\n", "Muster"},
      {"three spaces before the name", "LastCollection:   Muster\n", "Muster"},
      {"spaces after the name stay", "LastCollection: Muster  \n", "Muster  "},
      {"key in lower case", "lastcollection: Muster\n", ""},
      {"key behind a space", " LastCollection: Muster\n", ""},
      {"only spaces keep the earlier value", "LastCollection: A\nLastCollection:   \n", "A"},
      {"a later line replaces an earlier one", "LastCollection: A\nLastCollection: B\n", "B"},
      {"other keys and lines without a colon", "Farbe: rot\nohne Doppelpunkt\nLastCollection: C\n",
       "C"},
      {"the last line without a newline keeps its last character", "LastCollection: Muster",
       "Muster"},
      {"a CR before the newline goes", "LastCollection: Muster\r\n", "Muster"},
      {"a CR inside the name stays", "LastCollection: Mu\rster\n", "Mu\rster"},
      {"a second colon belongs to the value", "LastCollection:: x\n", ": x"},
      {"a line that begins with a zero byte ends the file",
       std::string("LastCollection: A\n\0LastCollection: B\n", 38), "A"},
      {"a zero byte ends the text of its line", std::string("LastCollection: A\0B\n", 20), "A"},
      {"an empty file", "", ""},
      {"a 300-character line is one line",
       "LastCollection: Richtig\n" + std::string(254, 'x') +
           "LastCollection: " + std::string(30, 'F') + "\n",
       "Richtig"},
      {"a long value is cut to what a PString holds", "LastCollection: " + longName + "\n",
       std::string(255, 'a')},
  };
  for (const LineCase& c : cases) EXPECT_EQ(parse(c.file, "vorher"), c.expected) << c.what;
}

TEST(Preferences, MissingFileLeavesTheNameAndEmptyFileEmptiesIt) {
  TempFolder folder;
  uint8_t name[256];
  setPString(name, "Sammlung");
  EXPECT_EQ(readPreferences(folder.path.c_str(), name), -23);
  EXPECT_EQ(text(name), "Sammlung");

  ASSERT_TRUE(writeWholeFile(folder.file(loadText(STR_PREFERENCES_FILE)), ""));
  EXPECT_EQ(readPreferences(folder.path.c_str(), name), 0);
  EXPECT_EQ(text(name), "");

  setPString(name, "Sammlung");
  ASSERT_TRUE(writeWholeFile(folder.file(loadText(STR_PREFERENCES_FILE)), "Farbe: rot\n"));
  EXPECT_EQ(readPreferences(folder.path.c_str(), name), 0);
  EXPECT_EQ(text(name), "");
}

TEST(Preferences, NamesAreWrittenLiterallyAndReadBack) {
  TempFolder folder;
  const std::string path = folder.file("Patchwerk-Voreinstellungen");
  const char* names[] = {"Mu%ster %s %d", "", "Sammlung  ", "\xC4pfel"};
  for (const char* n : names) {
    uint8_t name[256];
    setPString(name, n);
    ASSERT_EQ(writePreferences(folder.path.c_str(), name), 0);
    std::string bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, std::string("LastCollection: ") + n + "\n");
    uint8_t back[256];
    setPString(back, "vorher");
    ASSERT_EQ(readPreferences(folder.path.c_str(), back), 0);
    // An empty name writes a line without a value, which reads as none.
    EXPECT_EQ(text(back), n);
  }
}

// Closing the dialog without a change writes nothing: a file that holds
// exactly what a write would give stays the same file. Anything else in it,
// another line or other line ends, is replaced by the written lines.
TEST(Preferences, AWriteOfWhatTheFileHoldsLeavesIt) {
  TempFolder folder;
  const std::string path = folder.file("Patchwerk-Voreinstellungen");
  uint8_t name[256];
  setPString(name, "Apfel");
  ASSERT_EQ(writePreferences(folder.path.c_str(), name), 0);
  const FileStamp written = stampOfPath(path.c_str());
  ASSERT_EQ(writePreferences(folder.path.c_str(), name), 0);
  EXPECT_TRUE(sameStamp(stampOfPath(path.c_str()), written)) << "the same lines were written again";

  struct Case {
    const char* before;
    FillAnchor anchor;
    const char* after;
  };
  const Case cases[] = {
      {"LastCollection: Apfel\n", FillAnchor::image, "LastCollection: Apfel\nFillAnchor: image\n"},
      {"LastCollection: Apfel\nOther: x\n", FillAnchor::area, "LastCollection: Apfel\n"},
      {"LastCollection: Apfel\r\n", FillAnchor::area, "LastCollection: Apfel\n"},
      {"LastCollection: Apfe\n", FillAnchor::area, "LastCollection: Apfel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ASSERT_TRUE(writeWholeFile(path, c.before));
    ASSERT_EQ(writePreferences(folder.path.c_str(), name, c.anchor), 0);
    std::string bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, c.after);
  }
}

TEST(Preferences, LongLineIsReadWhole) {
  TempFolder folder;
  const std::string name(250, 'N');
  ASSERT_TRUE(writeWholeFile(folder.file("Patchwerk-Voreinstellungen"),
                             std::string(300, 'x') + "\nLastCollection: " + name + "\n"));
  uint8_t back[256] = {0};
  ASSERT_EQ(readPreferences(folder.path.c_str(), back), 0);
  EXPECT_EQ(text(back), name);
}

TEST(Preferences, FailedWriteIsReportedAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.file("Patchwerk-Voreinstellungen");
  uint8_t name[256];
  setPString(name, "Sammlung");
  fileFaults = {};
  fileFaults.failTemporaryAt = 1;
  EXPECT_EQ(writePreferences(folder.path.c_str(), name), -23);
  EXPECT_FALSE(fileThere(path));
  ASSERT_TRUE(writeWholeFile(path, "LastCollection: Alt\n"));
  for (long FileFaults::*fault :
       {&FileFaults::failLockAt, &FileFaults::failTemporaryAt, &FileFaults::failWriteAt,
        &FileFaults::failCloseAt, &FileFaults::failReplaceAt}) {
    fileFaults = {};
    fileFaults.*fault = 1;
    EXPECT_EQ(writePreferences(folder.path.c_str(), name), -23);
    std::string bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, "LastCollection: Alt\n");
    EXPECT_EQ(folderNames(folder.path), std::vector<std::string>{"Patchwerk-Voreinstellungen"});
  }
  fileFaults = {};
  EXPECT_EQ(writePreferences((folder.path + "/fehlt").c_str(), name), -23);
}

TEST(Preferences, FolderIsThePathUpToItsLastBackslash) {
  struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Programme\\Bild\\Patchwerk.qpf", "C:\\Programme\\Bild"},
      {"C:\\Patchwerk.qpf", "C:"},
      {"\\Patchwerk.qpf", "\\Patchwerk.qpf"},
      {"Patchwerk.qpf", "Patchwerk.qpf"},
      {"\\\\server\\teil\\Patchwrk.qpf", "\\\\server\\teil"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char path[64];
    std::strcpy(path, c.path);
    cutLastPathComponent(path);
    EXPECT_STREQ(path, c.folder) << c.path;
  }
}

// Temporary files of writes that ended with their process go when the next
// run reads the preferences; while a write holds the lock they stay.
TEST(Preferences, LeftoverTemporaryFilesGoAtTheNextRead) {
  TempFolder folder;
  const std::vector<std::string> leftovers = {"Patchwerk-Voreinstellungen.tmp",
                                              "Patchwerk-Voreinstellungen-00000abc-2.tmp"};
  for (bool writing : {true, false}) {
    for (const std::string& name : leftovers) ASSERT_TRUE(writeWholeFile(folder.file(name), "x"));
    ASSERT_TRUE(writeWholeFile(folder.file("Andere.tmp"), "bleibt"));
    FolderLock* other =
        writing ? lockFolder(folder.path.c_str(), "Patchwerk-Voreinstellungen", 0) : nullptr;
    uint8_t name[256] = {0};
    readPreferences(folder.path.c_str(), name);
    unlockFolder(other);
    for (const std::string& leftover : leftovers)
      EXPECT_EQ(fileThere(folder.file(leftover)), writing) << leftover;
    EXPECT_TRUE(fileThere(folder.file("Andere.tmp")));
  }
}

TEST(Preferences, FillAnchorLineIsWrittenOnlyForTheImageOriginAndReadBack) {
  TempFolder folder;
  const std::string path = folder.file("Patchwerk-Voreinstellungen");
  uint8_t name[256];
  setPString(name, "Sammlung");
  struct Case {
    FillAnchor anchor;
    const char* bytes;
  } cases[] = {{FillAnchor::image, "LastCollection: Sammlung\nFillAnchor: image\n"},
               {FillAnchor::area, "LastCollection: Sammlung\n"}};
  for (const Case& c : cases) {
    ASSERT_EQ(writePreferences(folder.path.c_str(), name, c.anchor), 0);
    std::string bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, c.bytes);
    uint8_t back[256];
    FillAnchor anchor = c.anchor == FillAnchor::image ? FillAnchor::area : FillAnchor::image;
    ASSERT_EQ(readPreferences(folder.path.c_str(), back, &anchor), 0);
    EXPECT_EQ(anchor, c.anchor);
    EXPECT_EQ(text(back), "Sammlung");
  }
  // A file of before, without the line, means the area's corner; a missing
  // file changes nothing.
  ASSERT_TRUE(writeWholeFile(path, "LastCollection: Alt\n"));
  FillAnchor anchor = FillAnchor::image;
  ASSERT_EQ(readPreferences(folder.path.c_str(), name, &anchor), 0);
  EXPECT_EQ(anchor, FillAnchor::area);
  EXPECT_EQ(text(name), "Alt");
  TempFolder empty;
  anchor = FillAnchor::image;
  EXPECT_EQ(readPreferences(empty.path.c_str(), name, &anchor), -23);
  EXPECT_EQ(anchor, FillAnchor::image);
}

TEST(Preferences, FillAnchorLines) {
  struct Case {
    const char* file;
    FillAnchor anchor;
  } cases[] = {
      {"FillAnchor: image\n", FillAnchor::image},
      {"FillAnchor:image\nLastCollection: A\n", FillAnchor::image},
      {"FillAnchor: image\nFillAnchor: area\n", FillAnchor::area},
      {"FillAnchor: Image\n", FillAnchor::area},
      {"FillAnchor: image \n", FillAnchor::area},
      {"fillanchor: image\n", FillAnchor::area},
      {"FillAnchor: image\nFillAnchor: quer\n", FillAnchor::image},
      {"LastCollection: FillAnchor: image\n", FillAnchor::area},
  };
  for (const Case& c : cases) {
    uint8_t name[256];
    setPString(name, "");
    FillAnchor anchor = FillAnchor::area;
    parsePreferences(c.file, static_cast<int32_t>(std::strlen(c.file)), name, &anchor);
    EXPECT_EQ(anchor, c.anchor) << c.file;
  }
  // The name is read as before beside the line.
  EXPECT_EQ(parse("FillAnchor: image\nLastCollection: B\n"), "B");
}
