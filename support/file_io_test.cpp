#include "support/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

// A folder opened as a file would read as a huge "file" natively (the fuzzer
// met a collection named like a folder): it is refused in every mode.
TEST(FileIo, AFolderIsNeverOpenedAsAFile) {
  TempFolder folder;
  const std::string path = folder.file("Sammlung.col");
  ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
  for (const char* mode : {"rb", "r", "wb", "w"}) {
    EXPECT_EQ(openFile(path.c_str(), mode), nullptr) << mode;
  }
  EXPECT_TRUE(isFolder(path.c_str()));
  // A plain file still opens and reports its size.
  const std::string file = folder.file("x.col");
  FileHandle* out = openFile(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(writeBytes(out, 4, "\0\0\0\2"), 0);
  ASSERT_EQ(closeFile(out), 0);
  FileHandle* in = openFile(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  int32_t size = 0;
  fileSize(in, size);
  EXPECT_EQ(size, 4);
  closeFile(in);
}

// Every temporary file is a new one of its own, also beside a leftover that
// has the name the next one would get; its name keeps the prefix.
TEST(FileIo, TemporaryFilesNeverShareAName) {
  TempFolder folder;
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) {
    char path[1300];
    FileHandle* file =
        createTemporaryFile(folder.path.c_str(), "Patchwerk-Speichern", false, path, sizeof path);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(writeBytes(file, 1, "x"), 0);
    ASSERT_EQ(closeFile(file), 0);
    made.push_back(path);
    // A leftover under the name that comes next is passed over, not emptied.
    std::string next = path;
    const size_t dash = next.rfind('-');
    next =
        next.substr(0, dash + 1) + std::to_string(std::stoul(next.substr(dash + 1)) + 1) + ".tmp";
    ASSERT_TRUE(writeWholeFile(next, "alt"));
    made.push_back(next);
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
  for (const std::string& name : folderNames(folder.path))
    EXPECT_EQ(name.rfind("Patchwerk-Speichern-", 0), 0u) << name;
  EXPECT_EQ(folderNames(folder.path).size(), 6u);
  std::string bytes;
  ASSERT_TRUE(readWholeFile(made[1], bytes));
  EXPECT_TRUE(bytes == "x" || bytes == "alt");
}

// The lock is one holder's at a time, also within one process; a second
// taker is told that it is busy. Its file stays for the next holder.
TEST(FileIo, FolderLockHasOneHolder) {
  TempFolder folder;
  FolderLock* first = lockFolder(folder.path.c_str(), "Patchwerk-Speichern", 0);
  ASSERT_NE(first, nullptr);
  bool busy = false;
  EXPECT_EQ(lockFolder(folder.path.c_str(), "Patchwerk-Speichern", 30, &busy), nullptr);
  EXPECT_TRUE(busy);
  FolderLock* other = lockFolder(folder.path.c_str(), "Andere", 0);  // another lock
  EXPECT_NE(other, nullptr);
  unlockFolder(other);
  unlockFolder(first);
  FolderLock* again = lockFolder(folder.path.c_str(), "Patchwerk-Speichern", 0);
  EXPECT_NE(again, nullptr);
  unlockFolder(again);
  EXPECT_TRUE(fileThere(folder.file("Patchwerk-Speichern.lock")));
  EXPECT_TRUE(folderNames(folder.path).empty());
}

// A link in the place of the lock file, or of a leftover temporary file, is
// removed; the file it names is never touched.
TEST(FileIo, LinksInTheFolderLoseTheirNameNotTheirTarget) {
  TempFolder folder;
  TempFolder elsewhere;
  const std::string target = elsewhere.file("wichtig.txt");
  ASSERT_TRUE(writeWholeFile(target, "bleibt"));
  for (const char* name : {"Patchwerk-Speichern.lock", "Patchwerk-Speichern-00000001-1.tmp"})
    ASSERT_EQ(symlink(target.c_str(), folder.file(name).c_str()), 0) << name;
  ASSERT_EQ(symlink(elsewhere.file("fehlt").c_str(), folder.file("Andere.lock").c_str()), 0);
  removeStaleTemporaryFiles(folder.path.c_str(), "Patchwerk-Speichern", "Patchwerk-Speichern");
  FolderLock* dangling = lockFolder(folder.path.c_str(), "Andere", 0);
  EXPECT_NE(dangling, nullptr);
  unlockFolder(dangling);
  std::string bytes;
  ASSERT_TRUE(readWholeFile(target, bytes));
  EXPECT_EQ(bytes, "bleibt");
  EXPECT_FALSE(fileThere(folder.file("Patchwerk-Speichern-00000001-1.tmp")));
  EXPECT_FALSE(fileThere(elsewhere.file("fehlt")));
  struct stat info;
  for (const char* name : {"Patchwerk-Speichern.lock", "Andere.lock"}) {
    ASSERT_EQ(lstat(folder.file(name).c_str(), &info), 0) << name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
  }
}

// A stamp changes with every replace and every change of size; a file that
// is not there has none.
TEST(FileIo, StampsTellAReplacedFileApart) {
  TempFolder folder;
  const std::string path = folder.file("a.col");
  EXPECT_EQ(stampOfPath(path.c_str()).present, 0);
  ASSERT_TRUE(writeWholeFile(path, "eins"));
  FileHandle* file = openFile(path.c_str(), "rb");
  const FileStamp read = stampOfFile(file);
  closeFile(file);
  EXPECT_TRUE(sameStamp(read, stampOfPath(path.c_str())));
  EXPECT_EQ(read.size, 4);
  // The same bytes under a new file: another identity.
  const std::string other = folder.file("b.tmp");
  ASSERT_TRUE(writeWholeFile(other, "eins"));
  ASSERT_TRUE(replaceFile(other.c_str(), path.c_str()));
  EXPECT_FALSE(sameStamp(read, stampOfPath(path.c_str())));
  const FileStamp replaced = stampOfPath(path.c_str());
  ASSERT_TRUE(writeWholeFile(path, "zwei!"));  // in place, longer
  EXPECT_FALSE(sameStamp(replaced, stampOfPath(path.c_str())));
}

// Replacing keeps the old file's permissions: a read-only file stays so.
TEST(FileIo, ReplaceKeepsAReadOnlyFileReadOnly) {
  TempFolder folder;
  const std::string path = folder.file("a.col");
  const std::string temporary = folder.file("a.tmp");
  ASSERT_TRUE(writeWholeFile(path, "alt"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(writeWholeFile(temporary, "neu"));
  ASSERT_TRUE(replaceFile(temporary.c_str(), path.c_str()));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  std::string bytes;
  ASSERT_TRUE(readWholeFile(path, bytes));
  EXPECT_EQ(bytes, "neu");
  EXPECT_FALSE(fileThere(temporary));
}

// Sizes beyond 32 bits come whole from fileSize64; fileSize holds them at
// the largest 32-bit value.
TEST(FileIo, SizesOfTwoGigabytesAndMore) {
  TempFolder folder;
  const std::string path = folder.file("gross.col");
  ASSERT_TRUE(writeWholeFile(path, ""));
  ASSERT_EQ(truncate(path.c_str(), (int64_t{1} << 32) + 816), 0);  // sparse
  FileHandle* file = openFile(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  int64_t whole = 0;
  EXPECT_EQ(fileSize64(file, whole), 0);
  EXPECT_EQ(whole, (int64_t{1} << 32) + 816);
  int32_t size = 0;
  fileSize(file, size);
  EXPECT_EQ(size, 0x7FFFFFFF);
  closeFile(file);
}
