// The tool's check against its sources: a file anywhere under the named
// folders that is newer than the build stamp makes it stale; without the
// launcher's variables nothing is checked.
#include "tools/patterns/built_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/temp_folder.h"

namespace {
void writeAt(const std::string& path, long seconds) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct Environment {
  Environment(const std::string& stamp, const std::string& sources) {
    setenv("PATCHWERK_BUILT_STAMP", stamp.c_str(), 1);
    setenv("PATCHWERK_SOURCES", sources.c_str(), 1);
  }
  ~Environment() {
    unsetenv("PATCHWERK_BUILT_STAMP");
    unsetenv("PATCHWERK_SOURCES");
  }
};

TEST(BuiltCheck, AFileNewerThanTheStampDeepInAFolderMakesTheToolStale) {
  TempFolder tree;
  ASSERT_EQ(mkdir(tree.file("a").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(tree.file("a/b").c_str(), 0777), 0);
  writeAt(tree.file("a/b/old.cpp"), 1000);
  writeAt(tree.file("top.txt"), 1000);
  writeAt(tree.file("stamp"), 2000);
  // The folders themselves were just made: they count like files.
  struct timespec times[2] = {{1000, 0}, {1000, 0}};
  for (const char* folder : {"a/b", "a"})
    ASSERT_EQ(utimensat(AT_FDCWD, tree.file(folder).c_str(), times, 0), 0);

  const std::string sources = tree.file("a") + ":" + tree.file("top.txt") + ":" + tree.file("gone");
  {
    Environment e(tree.file("stamp"), sources);
    EXPECT_FALSE(builtBeforeItsSources());
    writeAt(tree.file("a/b/old.cpp"), 3000);
    EXPECT_TRUE(builtBeforeItsSources());
  }
  EXPECT_FALSE(builtBeforeItsSources()) << "without the launcher's variables";
  Environment missingStamp(tree.file("no-stamp"), sources);
  EXPECT_TRUE(builtBeforeItsSources()) << "a stamp that is not there: never built";
}

// A stale tool hands its run to the launcher; when that cannot start, it ends
// with the stale status (its message names the launcher).
TEST(BuiltCheck, AStaleToolWhoseLauncherCannotStartEndsAsStale) {
  TempFolder tree;
  char tool[] = "patchwerk-patterns", command[] = "show";
  char* argv[] = {tool, command, nullptr};
  unsetenv("PATCHWERK_REBUILD");
  EXPECT_EQ(rebuildThroughTheLauncher(argv), kExitStale) << "no launcher named";
  setenv("PATCHWERK_REBUILD", tree.file("no-launcher").c_str(), 1);
  EXPECT_EQ(rebuildThroughTheLauncher(argv), kExitStale);
  const char* stale = std::getenv("PATCHWERK_TOOL_STALE");
  EXPECT_TRUE(stale && std::string(stale) == "1") << "the launcher is told to build";
  unsetenv("PATCHWERK_REBUILD");
  unsetenv("PATCHWERK_TOOL_STALE");
}
}  // namespace
