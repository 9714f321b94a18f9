// patchwerk-host.exe itself, as the README runs it: --accept for a new user,
// then --collection and --select on collections made beforehand, and the
// generation in one command: --size, --mix and --generate.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "tests/e2e/e2e_support.h"

namespace {

// Runs the host to its end (a minute at most) and returns its exit status;
// its stderr goes into *errors when given. -1 when it could not start or did
// not end.
int runHost(const std::string& arguments, std::string* errors = nullptr) {
  std::string line = "\"" + hostProgram + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string errorFile;
  HANDLE errorHandle = INVALID_HANDLE_VALUE;
  if (errors) {
    errorFile = newTempFolder("stderr") + "\\stderr.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    errorHandle = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                              CREATE_ALWAYS, 0, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errorHandle;
  }
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, errors != nullptr, 0,
                                      nullptr, nullptr, &startup, &process);
  if (errorHandle != INVALID_HANDLE_VALUE) CloseHandle(errorHandle);
  if (!started) return -1;
  const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 99);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (errors) {
    const std::vector<uint8_t> bytes = readWholeFile(errorFile);
    errors->assign(bytes.begin(), bytes.end());
  }
  return ended ? static_cast<int>(code) : -1;
}

// With --accept nobody is there to answer: a window that nobody asked for is
// reported with its caption and text, answered, the dialog cancelled, and the
// run ends with status 3 having written no image.
TEST(HostCommandLine, AcceptAnswersWindowsNobodyAskedForAndFails) {
  struct Case {
    const char* tag;
    std::function<void(const std::string& folder)> prepare;
    const char* reported;
  } cases[] = {
      {"newer",
       [](const std::string& folder) {
         CreateDirectoryA((folder + "\\Patchwerk -Sammlungen").c_str(), nullptr);
         // Version 16: the reader shows its version message.
         FILE* f = std::fopen((folder + "\\Patchwerk -Sammlungen\\Neu.col").c_str(), "wb");
         std::fwrite("\0\0\0\x10", 1, 4, f);
         std::fclose(f);
       },
       "\"FEHLER\": Falsche Versionsnummer in der Sammlungsdatei (Neu.col) (answered OK)"},
      {"nofolder",
       [](const std::string& folder) {
         // A file where the collections folder should be: no default collection.
         FILE* f = std::fopen((folder + "\\Patchwerk -Sammlungen").c_str(), "wb");
         std::fclose(f);
       },
       "\"FEHLER\": Standardsammlung konnte nicht erstellt werden (answered OK)"},
  };
  for (const Case& c : cases) {
    const std::string folder = newTempFolder(c.tag);
    const std::string plugin = folder + "\\Patchwerk.qpf";
    ASSERT_TRUE(CopyFileA(builtPlugin.c_str(), plugin.c_str(), FALSE));
    c.prepare(folder);
    const std::string in = writeInputImage(folder, 5, 4, 0x804020);
    const std::string out = folder + "\\out.png";
    std::string errors;
    EXPECT_EQ(
        runHost("run \"" + in + "\" \"" + out + "\" --accept --plugin \"" + plugin + "\"", &errors),
        3)
        << c.tag << ": " << errors;
    EXPECT_NE(errors.find(std::string("a window nobody asked for: ") + c.reported),
              std::string::npos)
        << c.tag << ": " << errors;
    EXPECT_NE(errors.find("so the dialog was cancelled"), std::string::npos) << errors;
    EXPECT_FALSE(fileExists(out)) << c.tag;
  }
}

// A new user's plug-in folder with the built plug-in, and an input image.
struct NewUser {
  std::string folder = newTempFolder("cli");
  std::string plugin = folder + "\\Patchwerk.qpf";
  bool copied = CopyFileA(builtPlugin.c_str(), plugin.c_str(), FALSE) != 0;
  std::string in;
  std::string collection = folder + "\\Patchwerk -Sammlungen\\Sammlung.col";
  NewUser(int width, int height) : in(writeInputImage(folder, width, height, 0x804020)) {}
  // "run IN OUT" with the options, on this plug-in.
  int run(const std::string& out, const std::string& options) const {
    return runHost("run \"" + in + "\" \"" + out + "\" " + options + " --plugin \"" + plugin +
                   "\"");
  }
};

TEST(HostCommandLine, AcceptCollectionAndSelect) {
  const NewUser user(11, 6);
  ASSERT_TRUE(user.copied);
  const std::string& folder = user.folder;

  // A new user: the default collection and its pattern for the host colour.
  const std::string first = folder + "\\first.png";
  EXPECT_EQ(user.run(first, "--accept --color 51,102,153"), 0);
  Image image;
  ASSERT_TRUE(readImage(first, image));
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(user.collection, saved));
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
  EXPECT_EQ(user.run(second, "--collection Zweite --select Karo --accept"), 0);
  ASSERT_TRUE(readImage(second, image));
  EXPECT_TRUE(filledWith(image, checker));
}

// --select far down a long list: the driver finds the name with the list's
// own search and drags the scroll bar's thumb near it or clicks pages in its
// track, where one click per line would take thousands.
TEST(HostCommandLine, SelectFarDownALongList) {
  const NewUser user(7, 5);
  ASSERT_TRUE(user.copied);
  std::vector<FilePattern> many;
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%04d", i);
    many.push_back(plainPattern(name, 2, i % 216));
  }
  const std::string collections = user.folder + "\\Patchwerk -Sammlungen";
  CreateDirectoryA(collections.c_str(), nullptr);
  ASSERT_TRUE(writeCollectionFile(collections + "\\Lang.col", many));
  const std::string out = user.folder + "\\far.png";
  EXPECT_EQ(user.run(out, "--collection Lang --select M2990 --accept"), 0);
  Image image;
  ASSERT_TRUE(readImage(out, image));
  EXPECT_TRUE(filledWith(image, many[2990]));
  // A few pages down, where the thumb would move by less than a pixel: pages
  // are clicked in the track instead.
  EXPECT_EQ(user.run(out, "--collection Lang --select M0021 --accept"), 0);
  ASSERT_TRUE(readImage(out, image));
  EXPECT_TRUE(filledWith(image, many[21]));
}

TEST(HostCommandLine, SizeMixAndGenerate) {
  const NewUser user(19, 10);
  ASSERT_TRUE(user.copied);

  const std::string mixed = user.folder + "\\mixed.png";
  EXPECT_EQ(user.run(mixed, "--color 200,120,40 --size 8 --mix --accept"), 0);
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(user.collection, saved));
  ASSERT_EQ(saved.size(), 2u);  // the new user's pattern, then the mix
  EXPECT_EQ(saved[0].size, 2) << "--size resizes no pattern that is there";
  EXPECT_EQ(saved[1].size, 8);
  Image image;
  ASSERT_TRUE(readImage(mixed, image));
  EXPECT_TRUE(filledWith(image, saved[1]));
  int differing = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) differing += imagePixel(image, x, y) != imagePixel(image, 0, 0);
  EXPECT_GT(differing, 0) << "a colour the web palette lacks is mixed";

  const std::string checker = user.folder + "\\checker.png";
  EXPECT_EQ(user.run(checker, "--color 200,120,40 --generate --accept"), 0);
  ASSERT_TRUE(readCollectionFile(user.collection, saved));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[2].size, 2);
  ASSERT_TRUE(readImage(checker, image));
  EXPECT_TRUE(filledWith(image, saved[2]));

  EXPECT_NE(user.run(checker, "--size 9"), 0);

  // --resize N is the size radio's command on the pattern selected.
  const std::string resized = user.folder + "\\resized.png";
  EXPECT_EQ(user.run(resized, "--resize 4 --accept"), 0);
  ASSERT_TRUE(readCollectionFile(user.collection, saved));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].size, 4);
  EXPECT_EQ(saved[1].size, 8);
}

// A repeat in a new process has no choice of this load to fill with, and it
// leaves the remembered collection as the last dialog left it.
TEST(HostCommandLine, RepeatInANewProcessKeepsTheRememberedCollection) {
  const std::string folder = newTempFolder("cli-repeat");
  const std::string plugin = folder + "\\Patchwerk.qpf";
  ASSERT_TRUE(CopyFileA(builtPlugin.c_str(), plugin.c_str(), FALSE));
  const std::string in = writeInputImage(folder, 5, 4, 0x804020);
  ASSERT_TRUE(CreateDirectoryA((folder + "\\Patchwerk -Sammlungen").c_str(), nullptr));
  ASSERT_TRUE(writeCollectionFile(folder + "\\Patchwerk -Sammlungen\\Sammlung.col",
                                  {plainPattern("Rot", 2, 1)}));
  ASSERT_TRUE(writeCollectionFile(folder + "\\Patchwerk -Sammlungen\\Zweite.col",
                                  {plainPattern("Blau", 2, 5)}));
  const std::string preferences = folder + "\\Patchwerk-Voreinstellungen";
  EXPECT_EQ(runHost("run \"" + in + "\" \"" + folder +
                    "\\first.png\" --collection Zweite --accept " + "--plugin \"" + plugin + "\""),
            0);
  const auto text = [](const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  ASSERT_EQ(text(readWholeFile(preferences)), "LastCollection: Zweite\r\n");

  const std::string repeated = folder + "\\repeated.png";
  EXPECT_EQ(runHost("repeat \"" + in + "\" \"" + repeated + "\" --plugin \"" + plugin + "\""),
            kExitResult);
  EXPECT_FALSE(fileExists(repeated));
  EXPECT_EQ(text(readWholeFile(preferences)), "LastCollection: Zweite\r\n");
}

}  // namespace
