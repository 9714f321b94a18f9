#include "support/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
