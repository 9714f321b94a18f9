// The store as headless callers use it: adds merge with what the file holds,
// a write never replaces what another program saved since the read, a held
// lock (also by a stopped process) is waited for and reported, the file
// commands say what they found, and names meet paths by one rule.
#include "model/collection_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/memory.h"
#include "support/pstring.h"
#include "tests/file_bytes.h"
#include "tests/temp_folder.h"

namespace {

PatternRecord pattern(const char* name, int32_t colorIndex) {
  PatternRecord record = {};
  setPString(record.name, name);
  record.size = 2;
  for (PatternCell& cell : record.cells.cells) cell.colorIndex = colorIndex;
  return record;
}

std::vector<std::string> namesIn(const std::string& folder, const char* fileName) {
  int32_t ids = 0;
  StoredCollection read{};
  EXPECT_EQ(readStoredCollection(folder.c_str(), fileName, ids, read), STORE_OK);
  std::vector<std::string> names;
  for (int32_t i = 0; i < read.count; ++i)
    names.emplace_back(reinterpret_cast<const char*>(read.records[i].name + 1),
                       read.records[i].name[0]);
  releaseStoredCollection(read);
  return names;
}

struct LockWait {
  int saved = storeLockWaitMilliseconds;
  explicit LockWait(int milliseconds) { storeLockWaitMilliseconds = milliseconds; }
  ~LockWait() { storeLockWaitMilliseconds = saved; }
};

TEST(CollectionStore, AddsMergeWithWhatTheFileHoldsNow) {
  TempFolder folder;
  PatternRecord first[2] = {pattern("Rot", 1), pattern("Blau", 2)};
  // Without create, a missing collection is reported and nothing is made.
  EXPECT_EQ(appendToCollection(folder.path.c_str(), "Sammlung.col", first, 2, false),
            STORE_NOT_FOUND);
  EXPECT_TRUE(folderNames(folder.path).empty());
  ASSERT_EQ(appendToCollection(folder.path.c_str(), "Sammlung.col", first, 2, true), STORE_OK);
  // Another writer's add lands beside, its taken name by the paste rule.
  PatternRecord second[2] = {pattern("Rot", 3), pattern("Rot_1", 4)};
  ASSERT_EQ(appendToCollection(folder.path.c_str(), "Sammlung.col", second, 2, false), STORE_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(second[0].name + 1), second[0].name[0]), "Rot_1");
  EXPECT_EQ(namesIn(folder.path, "Sammlung.col"),
            (std::vector<std::string>{"Rot", "Blau", "Rot_1", "Rot_2"}));
  EXPECT_EQ(folderNames(folder.path), std::vector<std::string>{"Sammlung.col"});
}

TEST(CollectionStore, AWriteNeverReplacesWhatWasSavedSinceTheRead) {
  TempFolder folder;
  PatternRecord one = pattern("Eins", 1);
  ASSERT_EQ(appendToCollection(folder.path.c_str(), "A.col", &one, 1, true), STORE_OK);
  int32_t ids = 0;
  StoredCollection read{};
  ASSERT_EQ(readStoredCollection(folder.path.c_str(), "A.col", ids, read), STORE_OK);
  PatternRecord other = pattern("Anders", 2);
  ASSERT_EQ(appendToCollection(folder.path.c_str(), "A.col", &other, 1, false), STORE_OK);
  std::string before;
  ASSERT_TRUE(readWholeFile(folder.file("A.col"), before));
  FileStamp written{};
  EXPECT_EQ(writeStoredCollection(folder.path.c_str(), "A.col", read.records, read.count,
                                  &read.stamp, &written),
            STORE_CHANGED_ON_DISK);
  std::string after;
  ASSERT_TRUE(readWholeFile(folder.file("A.col"), after));
  EXPECT_EQ(after, before);
  // Without a stamp to hold to (the user said replace), it writes.
  EXPECT_EQ(writeStoredCollection(folder.path.c_str(), "A.col", read.records, read.count, nullptr,
                                  &written),
            STORE_OK);
  EXPECT_EQ(namesIn(folder.path, "A.col"), std::vector<std::string>{"Eins"});
  EXPECT_TRUE(sameStamp(written, stampOfPath(folder.file("A.col").c_str())));
  releaseStoredCollection(read);
}

// A lock held by a process that is stopped: the add waits, says busy, and
// the file stays as it was.
TEST(CollectionStore, AStoppedHolderMakesAddsWaitAndReportBusy) {
  TempFolder folder;
  PatternRecord one = pattern("Eins", 1);
  ASSERT_EQ(appendToCollection(folder.path.c_str(), "A.col", &one, 1, true), STORE_OK);
  std::string before;
  ASSERT_TRUE(readWholeFile(folder.file("A.col"), before));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    FolderLock* lock = lockFolder(folder.path.c_str(), kSaveFilePrefix, 0);
    const char answer = lock ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  ASSERT_EQ(kill(holder, SIGSTOP), 0);
  {
    LockWait wait(100);
    PatternRecord two = pattern("Zwei", 2);
    EXPECT_EQ(appendToCollection(folder.path.c_str(), "A.col", &two, 1, false), STORE_BUSY);
    EXPECT_EQ(createStoredCollection(folder.path.c_str(), "B.col"), STORE_BUSY);
  }
  std::string after;
  ASSERT_TRUE(readWholeFile(folder.file("A.col"), after));
  EXPECT_EQ(after, before);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // Its end let the lock go.
  PatternRecord two = pattern("Zwei", 2);
  EXPECT_EQ(appendToCollection(folder.path.c_str(), "A.col", &two, 1, false), STORE_OK);
}

TEST(CollectionStore, FileCommandsSayWhatTheyFound) {
  TempFolder folder;
  const char* f = folder.path.c_str();
  struct Step {
    const char* what;
    StoreResult result;
    StoreResult wanted;
  };
  const Step steps[] = {
      {"create", createStoredCollection(f, "A.col"), STORE_OK},
      {"create again", createStoredCollection(f, "A.col"), STORE_EXISTS},
      {"create B", createStoredCollection(f, "B.col"), STORE_OK},
      {"rename onto B", renameStoredCollection(f, "A.col", "B.col"), STORE_EXISTS},
      {"rename", renameStoredCollection(f, "A.col", "C.col"), STORE_OK},
      {"rename the gone", renameStoredCollection(f, "A.col", "D.col"), STORE_NOT_FOUND},
      {"delete", deleteStoredCollection(f, "B.col"), STORE_OK},
      {"delete the gone", deleteStoredCollection(f, "B.col"), STORE_NOT_FOUND},
      {"a separator", createStoredCollection(f, "x/y.col"), STORE_BAD_NAME},
  };
  for (const Step& step : steps) EXPECT_EQ(step.result, step.wanted) << step.what;
  EXPECT_EQ(folderNames(folder.path), std::vector<std::string>{"C.col"});
  char fileName[300];
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"})
    EXPECT_FALSE(collectionFileName(bad, fileName, sizeof fileName)) << bad;
  EXPECT_FALSE(collectionFileName(std::string(252, 'x').c_str(), fileName, sizeof fileName));
  EXPECT_TRUE(collectionFileName(std::string(251, 'x').c_str(), fileName, sizeof fileName));
}

// A collection with umlauts made by the plug-in has a UTF-8 file name on
// Linux; the store finds and names it in Windows-1252, as the file format
// and the dialog hold it.
TEST(CollectionStore, NamesMeetPathsAsUtf8) {
  TempFolder folder;
  ASSERT_TRUE(writeWholeFile(folder.file("Gr\xC3\xB6\xC3\x9F"
                                         "e.col"),
                             std::string("\0\0\0\2", 4)));
  std::vector<std::string> found;
  scanStoredCollections(
      folder.path.c_str(),
      [](const char* name, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
      },
      &found);
  EXPECT_EQ(found, std::vector<std::string>{"Gr\xF6\xDF"
                                            "e.col"});
  char fileName[300];
  ASSERT_TRUE(
      collectionFileName("Gr\xF6\xDF"
                         "e",
                         fileName, sizeof fileName));
  PatternRecord one = pattern("Eins", 1);
  EXPECT_EQ(appendToCollection(folder.path.c_str(), fileName, &one, 1, false), STORE_OK);
  EXPECT_EQ(namesIn(folder.path, fileName), std::vector<std::string>{"Eins"});
}

// Only regular files are collections: a FIFO of that name is no file to
// read (and never blocks the reader), a folder neither.
TEST(CollectionStore, OnlyRegularFilesAreRead) {
  TempFolder folder;
  ASSERT_EQ(mkfifo(folder.file("Rohr.col").c_str(), 0666), 0);
  ASSERT_EQ(mkdir(folder.file("Ordner.col").c_str(), 0777), 0);
  int32_t ids = 0;
  StoredCollection read{};
  EXPECT_EQ(readStoredCollection(folder.path.c_str(), "Rohr.col", ids, read), STORE_FILE_ERROR);
  EXPECT_EQ(readStoredCollection(folder.path.c_str(), "Ordner.col", ids, read), STORE_FILE_ERROR);
  int seen = 0;
  scanStoredCollections(
      folder.path.c_str(), [](const char*, void* context) { ++*static_cast<int*>(context); },
      &seen);
  EXPECT_EQ(seen, 0);
}

}  // namespace
