// File faults around the collections and the preferences file: every file
// operation of a saving command made to fail in turn (as a full disk or a
// failed close would), and the real situations of a read-only folder, a
// full disk, a collection file deleted or replaced by a folder after the
// scan. In every case no pattern saved before may be lost (the old file
// stays byte for byte, under its name or the new one of a rename), and a
// failed save is told to the user.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/preferences.h"
#include "support/string_table.h"
#include "tests/faults/fault_dialog.h"

namespace {
using faults::FaultDialog;

const std::string kCannotSave = "Die Sammlung '%s' konnte nicht gespeichert werden.";

std::string cannotSaveText(const std::string& fileName) {
  char text[512];
  std::snprintf(text, sizeof text, kCannotSave.c_str(), fileName.c_str());
  return text;
}

int boxesWithText(const FaultDialog& d, const std::string& text) {
  int n = 0;
  for (const ModelMessageBox& box : d.port.boxes) n += box.text == text ? 1 : 0;
  return n;
}

// The files of the folder that are not collection files (the colour table):
// a failed save leaves no temporary file behind.
std::vector<std::string> otherFiles(const FaultDialog& d) {
  std::vector<std::string> names;
  for (const std::string& name : folderNames(d.folder.path))
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".col") != 0) names.push_back(name);
  return names;
}

bool inList(const EditorState& state, const CollectionEntry* entry) {
  for (const CollectionEntry* e = state.collections; e; e = e->next)
    if (e == entry) return true;
  return false;
}

// Every file that was there keeps its bytes, under its own name or another
// (a rename); except the collections in givenUp, and the collection that
// was current, if it has been saved since (then it holds more).
void expectOldFilesKept(const FaultDialog& d, const std::map<std::string, std::string>& before,
                        const std::string& startFile, const CollectionEntry* startEntry,
                        const std::vector<std::string>& givenUp, const std::string& context) {
  const bool startSaved = !inList(d.state, startEntry) || !startEntry->dirty;
  const std::map<std::string, std::string> now = d.collectionFiles();
  for (const auto& file : before) {
    if (std::find(givenUp.begin(), givenUp.end(), file.first) != givenUp.end()) continue;
    if (file.first == startFile && startSaved) continue;
    bool kept = false;
    for (const auto& other : now) kept = kept || other.second == file.second;
    EXPECT_TRUE(kept) << context << ": " << file.first << " is not kept byte for byte";
  }
}

// A saving command; a failed save must leave the collection dirty and, from
// the drop-down, show string 32 with its file name.
struct SavingCommand {
  const char* name;
  std::function<void(FaultDialog&)> setup;
  std::function<void(FaultDialog&)> run;
  std::vector<std::string> givenUp;
  bool tellsTheUser = true;  // false: writeCollection itself, which only returns -23
};

void PrintTo(const SavingCommand& c, std::ostream* os) { *os << c.name; }

void dirtyStart(FaultDialog& d) { d.startTypical(true); }
void cleanStart(FaultDialog& d) { d.startTypical(false); }
void oneCleanCollection(FaultDialog& d) {
  d.writeCollectionFile("Apfel", {"Rot", "Gelb"});
  d.start("Apfel");
  d.fillClipboard();
}

void choose(FaultDialog& d, int fromEnd) {
  d.choose(IDC_COLLECTION_COMBO, d.comboCount(IDC_COLLECTION_COMBO) - fromEnd);
}

void chooseNamed(FaultDialog& d, const std::string& name) {
  const auto& items = d.port.collectionCombo.items;
  const int at = static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
  ASSERT_LT(at, static_cast<int>(items.size())) << name;
  d.choose(IDC_COLLECTION_COMBO, at);
}

std::vector<SavingCommand> savingCommands() {
  return {
      {"writeCollection",
       dirtyStart,
       [](FaultDialog& d) {
         const int16_t result = writeCollection(d.port, d.state, false);
         EXPECT_TRUE(result == 0 || result == -23);
         EXPECT_EQ(result != 0, d.state.currentCollection->dirty != 0);
       },
       {},
       false},
      {"saveCurrentCollection",
       dirtyStart,
       [](FaultDialog& d) {
         const bool saved = saveCurrentCollection(d.port, d.state);
         EXPECT_EQ(saved, d.state.currentCollection->dirty == 0);
       },
       {}},
      {"closing with a fill",
       dirtyStart,
       [](FaultDialog& d) {
         // The question whether to fill all the same is answered No.
         const bool closes = saveBeforeClosing(d.port, d.state, false, STR_FILL_ANYWAY);
         EXPECT_EQ(closes, d.state.currentCollection->dirty == 0);
       },
       {}},
      {"choosing another collection",
       dirtyStart,
       [](FaultDialog& d) { chooseNamed(d, "Birne"); },
       {}},
      {"Neue Sammlung",
       dirtyStart,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Kirsche"});
         choose(d, 3);
       },
       {}},
      {"Neue Sammlung from a saved collection",
       cleanStart,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Kirsche"});
         choose(d, 3);
       },
       {}},
      {"Sammlung neu benennen",
       dirtyStart,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Pflaume"});
         choose(d, 2);
       },
       {}},
      {"Sammlung loeschen",
       dirtyStart,
       [](FaultDialog& d) {
         d.port.boxAnswers.push_back(ANSWER_YES);
         choose(d, 1);
       },
       {"Apfel.col"}},
      {"Sammlung loeschen, the last one",
       oneCleanCollection,
       [](FaultDialog& d) {
         d.port.boxAnswers.push_back(ANSWER_YES);
         choose(d, 1);
       },
       {"Apfel.col"}},
  };
}

struct FaultKind {
  const char* name;
  long FileFaults::*countdown;
};
const FaultKind kFaultKinds[] = {
    {"open", &FileFaults::failOpenAt},   {"write", &FileFaults::failWriteAt},
    {"close", &FileFaults::failCloseAt}, {"replace", &FileFaults::failReplaceAt},
    {"lock", &FileFaults::failLockAt},   {"temporary file", &FileFaults::failTemporaryAt},
};
constexpr long kNever = 1000000;

class FileOperationFaults : public ::testing::TestWithParam<SavingCommand> {};

// The countdown of a fault that never comes counts the operations of its kind.
TEST_P(FileOperationFaults, EveryFileOperationOfTheCommandMayFail) {
  const SavingCommand& c = GetParam();
  for (const FaultKind& kind : kFaultKinds) {
    long reached;
    {
      FaultDialog d;
      c.setup(d);
      fileFaults.*kind.countdown = kNever;
      c.run(d);
      reached = kNever - fileFaults.*kind.countdown;
      fileFaults = {};
    }
    std::printf("[ points   ] %s: %ld %s operations\n", c.name, reached, kind.name);
    for (long k = 1; k <= reached; ++k) {
      const std::string context =
          std::string(c.name) + ", " + kind.name + " " + std::to_string(k) + " fails";
      SCOPED_TRACE(context);
      FaultDialog d;
      c.setup(d);
      const std::map<std::string, std::string> before = d.collectionFiles();
      const std::vector<std::string> othersBefore = otherFiles(d);
      const std::string startFile = d.state.currentCollection->fileName;
      const CollectionEntry* startEntry = d.state.currentCollection;
      d.port.boxes.clear();
      fileFaults.*kind.countdown = k;
      c.run(d);
      fileFaults = {};
      d.expectConsistent(context);
      expectOldFilesKept(d, before, startFile, startEntry, c.givenUp, context);
      EXPECT_EQ(otherFiles(d), othersBefore) << "a temporary file is left";
      // A collection left dirty is one whose save failed: the user was told,
      // under the name it had then (a rename follows the failed save).
      const CollectionEntry* current = d.state.currentCollection;
      if (c.tellsTheUser && current && current->dirty) {
        EXPECT_GE(boxesWithText(d, cannotSaveText(current->fileName)) +
                      boxesWithText(d, cannotSaveText(startFile)),
                  1)
            << "the failed save is not told";
      }
      d.expectNoSavedPatternLost(before, c.givenUp, context);
      d.releaseAndExpectNoLeak(context);
      if (::testing::Test::HasFailure()) return;  // one failing point tells enough
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SavingCommands, FileOperationFaults, ::testing::ValuesIn(savingCommands()),
                         faults::testName<SavingCommand>);

}  // namespace

//--- real file-system situations -----------------------------------------------------

namespace {

// Mounts made by these tests go into a mount namespace of this process
// alone, so nobody else sees them and they go with the process. Running as
// root is what makes a read-only mount the one way to refuse writes here.
bool privateMounts() {
  static const bool ok =
      unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// A folder mounted over itself read-only (as a write-protected medium or
// share would be) or replaced by a small file system that can fill up.
struct Mount {
  std::string path;
  bool mounted = false;
  ~Mount() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  bool readOnly(const std::string& folder) {
    path = folder;
    mounted =
        privateMounts() && mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    return mounted &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  bool small(const std::string& folder, int kilobytes) {
    path = folder;
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted =
        privateMounts() && mount("patchwerk", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted;
  }
};

#define REQUIRE_MOUNT(call) \
  if (!(call))              \
  GTEST_SKIP() << "no private mounts here (not root?); the injected faults cover the saves"

std::string preferencesFile(const FaultDialog& d) { return d.path(loadText(STR_PREFERENCES_FILE)); }

std::string bytesOf(const std::string& path) {
  std::string bytes;
  return readWholeFile(path, bytes) ? bytes : std::string("(missing)");
}

}  // namespace

// Every command that writes into a read-only collections folder fails, says
// so, and leaves every file as it was.
TEST(ReadOnlyCollectionsFolder, EveryWriteIsRefusedAndTold) {
  struct Case {
    const char* what;
    bool dirty;
    std::function<void(FaultDialog&)> run;
    std::function<std::vector<std::string>(FaultDialog&)> boxes;  // the texts shown, in order
  } cases[] = {
      {"saving", true, [](FaultDialog& d) { EXPECT_FALSE(saveCurrentCollection(d.port, d.state)); },
       [](FaultDialog&) { return std::vector<std::string>{cannotSaveText("Apfel.col")}; }},
      {"choosing another collection", true, [](FaultDialog& d) { chooseNamed(d, "Birne"); },
       [](FaultDialog&) { return std::vector<std::string>{cannotSaveText("Apfel.col")}; }},
      {"a new collection, with unsaved changes", true,
       [](FaultDialog& d) { choose(d, 3); },  // not asked for a name: the unsaved collection stays
       [](FaultDialog&) { return std::vector<std::string>{cannotSaveText("Apfel.col")}; }},
      {"a new collection", false,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Kirsche"});
         choose(d, 3);
       },
       [](FaultDialog&) { return std::vector<std::string>{cannotSaveText("Kirsche.col")}; }},
      {"renaming", false,
       [](FaultDialog& d) {
         d.port.collectionNames.push_back({true, "Pflaume"});
         choose(d, 2);
       },
       [](FaultDialog& d) {
         return std::vector<std::string>{"'" + d.path("Apfel.col") + "' kann nicht '" +
                                         d.path("Pflaume.col") + "' umbenannt werden"};
       }},
      {"deleting", false,
       [](FaultDialog& d) {
         d.port.boxAnswers.push_back(ANSWER_YES);
         choose(d, 1);
       },
       [](FaultDialog&) {
         return std::vector<std::string>{"Soll die Sammlung 'Apfel.col' gel\xF6scht werden?",
                                         "Sammlung konnte nicht gel\xF6scht werden"};
       }},
      {"the preferences", false,
       [](FaultDialog& d) {
         EXPECT_EQ(writePreferences(d.folder.path.c_str(), d.lastCollection), -23);
       },
       [](FaultDialog&) { return std::vector<std::string>{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultDialog d;
    d.startTypical(c.dirty);
    ASSERT_TRUE(writeWholeFile(preferencesFile(d), "LastCollection: Apfel\n"));
    std::map<std::string, std::string> before;
    for (const std::string& name : folderNames(d.folder.path)) before[name] = bytesOf(d.path(name));
    Mount mount;
    REQUIRE_MOUNT(mount.readOnly(d.folder.path));
    d.port.boxes.clear();
    c.run(d);
    std::vector<std::string> shown;
    for (const ModelMessageBox& box : d.port.boxes) shown.push_back(box.text);
    EXPECT_EQ(shown, c.boxes(d));
    d.expectConsistent(c.what);
    std::map<std::string, std::string> after;
    for (const std::string& name : folderNames(d.folder.path)) after[name] = bytesOf(d.path(name));
    EXPECT_EQ(faults::describe(after), faults::describe(before));
    if (d.state.currentCollection && c.dirty) {
      EXPECT_EQ(d.state.currentCollection->fileName, std::string("Apfel.col"));
      EXPECT_TRUE(d.state.currentCollection->dirty);
    }
  }
}

// With nothing in a read-only folder the default collection cannot be made:
// the user is told and works in a collection that reads as empty.
TEST(ReadOnlyCollectionsFolder, NoDefaultCollectionCanBeMade) {
  FaultDialog d;
  Mount mount;
  REQUIRE_MOUNT(mount.readOnly(d.folder.path));
  d.start("");
  ASSERT_GE(d.port.boxes.size(), 1u);
  EXPECT_EQ(d.port.boxes[0].text, "Standardsammlung konnte nicht erstellt werden");
  EXPECT_EQ(d.state.currentCollection->fileName, std::string("Sammlung.col"));
  EXPECT_EQ(d.state.patternCount, 1);  // the generated first pattern
  EXPECT_TRUE(folderNames(d.folder.path).empty());
  d.expectConsistent("read-only, empty");
}

// A disk that fills up while a collection is saved: the save fails in the
// middle of the records, the old file stays whole, and once there is room
// again the next save succeeds.
TEST(FullDisk, SaveFailsAndKeepsTheOldFile) {
  FaultDialog d;
  Mount disk;
  REQUIRE_MOUNT(disk.small(d.folder.path, 64));
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("Muster " + std::to_string(i));
  d.writeCollectionFile("Apfel", many);  // 24 KiB
  d.start("Apfel");
  d.fillClipboard();
  ASSERT_EQ(scenario::add(d.port, d.state, "Neu gemalt"), 0);
  const std::string old = bytesOf(d.path("Apfel.col"));
  // What is left of the disk: about 8 KiB, less than the new file needs.
  std::string filler(24 * 1024 + 3000, 'x');
  ASSERT_TRUE(writeWholeFile(d.path("Fueller"), filler));
  d.port.boxes.clear();
  EXPECT_FALSE(saveCurrentCollection(d.port, d.state));
  ASSERT_EQ(d.port.boxes.size(), 1u);
  EXPECT_EQ(d.port.boxes[0].text, cannotSaveText("Apfel.col"));
  EXPECT_EQ(bytesOf(d.path("Apfel.col")), old);
  EXPECT_TRUE(d.state.currentCollection->dirty);
  EXPECT_EQ(folderNames(d.folder.path), (std::vector<std::string>{"Apfel.col", "Fueller"}));

  ASSERT_EQ(unlink(d.path("Fueller").c_str()), 0);
  EXPECT_TRUE(saveCurrentCollection(d.port, d.state));
  EXPECT_EQ(bytesOf(d.path("Apfel.col")).size(), 4u + 31 * faults::kRecordBytes);
  EXPECT_FALSE(d.state.currentCollection->dirty);
}

// A collection file that disappears after the scan reads as an empty
// collection; the first pattern the user adds makes the file again.
TEST(ChangedBehindTheDialog, FileDeletedBetweenScanAndRead) {
  FaultDialog d;
  d.startTypical(false);
  const std::map<std::string, std::string> before = d.collectionFiles();
  ASSERT_EQ(unlink(d.path("Birne.col").c_str()), 0);
  chooseNamed(d, "Birne");
  EXPECT_EQ(d.state.currentCollection->fileName, std::string("Birne.col"));
  EXPECT_EQ(d.state.patternCount, 0);
  EXPECT_TRUE(d.port.boxes.empty());
  d.expectConsistent("deleted after the scan");
  d.expectNoSavedPatternLost(before, {"Birne.col"}, "deleted after the scan");
  EXPECT_EQ(faults::recordsOf(bytesOf(d.path("Birne.col"))).size(), 1u);
}

// A folder in place of a collection file: read as an empty collection, and
// a save refused and told, with the folder left alone.
TEST(ChangedBehindTheDialog, FileReplacedByAFolder) {
  struct Case {
    const char* what;
    bool current;  // the collection in use is replaced, with unsaved changes
  } cases[] = {{"another collection", false}, {"the collection in use", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultDialog d;
    d.startTypical(c.current);
    const std::string victim = c.current ? "Apfel.col" : "Birne.col";
    std::map<std::string, std::string> before = d.collectionFiles();
    before.erase(victim);
    ASSERT_EQ(unlink(d.path(victim).c_str()), 0);
    ASSERT_EQ(mkdir(d.path(victim).c_str(), 0777), 0);
    if (!c.current) {
      chooseNamed(d, "Birne");
      EXPECT_EQ(d.state.patternCount, 0);
      ASSERT_EQ(scenario::add(d.port, d.state, "Neu"), 0);
    }
    d.port.boxes.clear();
    EXPECT_FALSE(saveCurrentCollection(d.port, d.state));
    ASSERT_EQ(d.port.boxes.size(), 1u);
    EXPECT_EQ(d.port.boxes[0].text, cannotSaveText(victim));
    EXPECT_TRUE(d.state.currentCollection->dirty);
    EXPECT_TRUE(isFolder(d.path(victim).c_str()));
    EXPECT_EQ(faults::describe(d.collectionFiles()), faults::describe(before));
    EXPECT_EQ(otherFiles(d), std::vector<std::string>{"Farben.act"});
    d.expectConsistent(c.what);
  }
}

//--- the preferences file ----------------------------------------------------------

// The preferences file that cannot be written: -23, and the name remembered
// before is still in the file, whichever operation of the write fails.
TEST(PreferencesFaults, FailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const std::string file = folder.file(loadText(STR_PREFERENCES_FILE));
  const std::string old = "LastCollection: Apfel\n";
  uint8_t name[256];
  setPString(name, "Birne");
  for (const FaultKind& kind : kFaultKinds) {
    ASSERT_TRUE(writeWholeFile(file, old));
    fileFaults = {};
    fileFaults.*kind.countdown = kNever;
    ASSERT_EQ(writePreferences(folder.path.c_str(), name), 0);
    const long reached = kNever - fileFaults.*kind.countdown;
    fileFaults = {};
    std::printf("[ points   ] writePreferences: %ld %s operations\n", reached, kind.name);
    for (long k = 1; k <= reached; ++k) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(k) + " fails");
      ASSERT_TRUE(writeWholeFile(file, old));
      fileFaults.*kind.countdown = k;
      EXPECT_EQ(writePreferences(folder.path.c_str(), name), -23);
      fileFaults = {};
      EXPECT_EQ(bytesOf(file), old);
      uint8_t read[256];
      setPString(read, "");
      readPreferences(folder.path.c_str(), read);
      EXPECT_EQ(scenario::text(read), "Apfel");
    }
  }
  // A folder where the file should be.
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(mkdir(file.c_str(), 0777), 0);
  EXPECT_EQ(writePreferences(folder.path.c_str(), name), -23);
  EXPECT_TRUE(isFolder(file.c_str()));
}
