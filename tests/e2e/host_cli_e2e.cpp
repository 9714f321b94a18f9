// patchwerk-host.exe itself, as the README runs it: --accept for a new user,
// then --collection and --select on collections made beforehand.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace {

int runHost(const std::string& arguments) {
  std::string line = "\"" + hostProgram + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  WaitForSingleObject(process.hProcess, 120000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

TEST(HostCommandLine, AcceptCollectionAndSelect) {
  const std::string folder = newTempFolder("cli");
  const std::string plugin = folder + "\\Patchwerk.qpf";
  ASSERT_TRUE(CopyFileA(builtPlugin.c_str(), plugin.c_str(), FALSE));
  const std::string in = writeInputImage(folder, 11, 6, 0x804020);

  // A new user: the default collection and its pattern for the host colour.
  const std::string first = folder + "\\first.png";
  EXPECT_EQ(runHost("run \"" + in + "\" \"" + first + "\" --accept --color 51,102,153 --plugin \"" +
                    plugin + "\""),
            0);
  Image image;
  ASSERT_TRUE(readImage(first, image));
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(folder + "\\Patchwerk -Sammlungen\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(filledWith(image, saved[0]));
  EXPECT_EQ(imagePixel(image, 0, 0), 0x336699u);

  // Another collection, and the second of its patterns.
  FilePattern checker = plainPattern("Karo", 3, 35);
  checker.colorIndex[1][1] = 210;
  checker.color[1][1] = webColor(210);
  ASSERT_TRUE(writeCollectionFile(folder + "\\Patchwerk -Sammlungen\\Zweite.col",
                                  {plainPattern("Blau", 2, 5), checker}));
  const std::string second = folder + "\\second.png";
  EXPECT_EQ(runHost("run \"" + in + "\" \"" + second +
                    "\" --collection Zweite --select Karo --accept --plugin \"" + plugin + "\""),
            0);
  ASSERT_TRUE(readImage(second, image));
  EXPECT_TRUE(filledWith(image, checker));
}

}  // namespace
