// The collections folder on the Windows file system: the folder operations of
// support/win32, the letter case the file system folds, saving into a file or
// folder that refuses it, the preferences file in text mode, and the lookup
// of the plug-in folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "shell/preferences.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "tests/file_bytes.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "tests/win32/collection_win32_support.h"
#include "ui/editor_state.h"

namespace {
std::string readAll(const std::string& path) {
  std::string bytes;
  return readWholeFile(path, bytes) ? bytes : "(missing)";
}
std::vector<std::string> listed(const std::string& folder, const char* extension) {
  std::vector<std::string> names;
  listFolder(
      folder.c_str(), extension,
      [](const char* name, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
      },
      &names);
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

//--- folder operations --------------------------------------------------------------

TEST(CollectionFolderWin32, FolderOperations) {
  Win32TempFolder folder;
  const std::string a = folder.file("A.col"), b = folder.file("B.col");
  ASSERT_TRUE(writeWholeFile(a, "alt"));
  ASSERT_TRUE(writeWholeFile(b, "neu"));
  EXPECT_FALSE(renameFile(b.c_str(), a.c_str()));  // never over an existing file
  EXPECT_EQ(readAll(a), "alt");
  EXPECT_TRUE(replaceFile(b.c_str(), a.c_str()));
  EXPECT_EQ(readAll(a), "neu");
  EXPECT_FALSE(pathExists(b.c_str()));

  EXPECT_FALSE(createFileExclusive(a.c_str()));
  EXPECT_FALSE(createFileExclusive(folder.file("a.COL").c_str()));  // the same name to Windows
  EXPECT_EQ(readAll(a), "neu");
  EXPECT_TRUE(createFileExclusive(b.c_str()));
  EXPECT_EQ(readAll(b), "");

  EXPECT_TRUE(makeFolder(folder.file("Ordner.col").c_str()));
  EXPECT_FALSE(makeFolder(folder.file("Ordner.col").c_str()));
  EXPECT_TRUE(isFolder(folder.file("Ordner.col").c_str()));
  EXPECT_FALSE(isFolder(a.c_str()));
  EXPECT_TRUE(removeFile(b.c_str()));
  EXPECT_FALSE(removeFile(b.c_str()));

  // A case change is a rename of its own.
  EXPECT_TRUE(renameFile(a.c_str(), folder.file("a.col").c_str()));
  EXPECT_EQ(listed(folder.path, ".col"), (std::vector<std::string>{"Ordner.col", "a.col"}));
}

TEST(CollectionFolderWin32, SearchListsOnlyNamesEndingInTheExtension) {
  Win32TempFolder folder;
  for (const char* name : {"x.col", "Y.COL", "z.colour", "w.col.tmp", "v.txt"})
    ASSERT_TRUE(writeWholeFile(folder.file(name), ""));
  EXPECT_EQ(listed(folder.path, ".col"), (std::vector<std::string>{"Y.COL", "x.col"}));
}

// Every pair of bytes that the file system takes as one name is a pair that
// the name check folds together, and the other way round.
TEST(CollectionFolderWin32, NameCheckFoldsCaseAsTheFileSystemDoes) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  Win32TempFolder folder;
  const std::string forbidden = "!\"&'*,/:<>?[\\]^{|}~.";
  std::vector<int> made;  // the byte of each file made
  int foldedPairs = 0;
  for (int c = 33; c < 256; ++c) {
    if (forbidden.find(static_cast<char>(c)) != std::string::npos || c == 127) continue;
    const std::string name = std::string("k") + static_cast<char>(c) + ".col";
    const bool created = createFileExclusive(folder.file(name).c_str());
    int partner = -1;
    for (int m : made)
      if (foldLetterCase(static_cast<uint8_t>(m)) == foldLetterCase(static_cast<uint8_t>(c)))
        partner = m;
    if (partner >= 0) ++foldedPairs;
    EXPECT_EQ(created, partner < 0) << "byte " << c << ", folded with " << partner;
    if (created) made.push_back(c);
  }
  EXPECT_EQ(foldedPairs, 60);
}

//--- saving into what refuses it ------------------------------------------------------

namespace {
struct SaveFixture : ::testing::Test {
  Win32TempFolder folder;
  ModelPort port;
  EditorState* state = new EditorState();
  CollectionEntry* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  std::string file = folder.file("A.col");
  const std::string old = std::string("\0\0\0\2", 4);

  SaveFixture() {
    std::memset(state, 0, sizeof *state);
    std::snprintf(state->collectionsFolder, sizeof state->collectionsFolder, "%s",
                  folder.path.c_str());
    std::strcpy(entry->fileName, "A.col");
    appendCollection(*state, entry);
    state->currentCollection = entry;
    state->patterns = static_cast<PatternRecord*>(allocBlock(812));
    state->patternCount = 1;
    setPString(state->patterns[0].name, "Neu");
    state->patterns[0].size = 2;
    EXPECT_TRUE(writeWholeFile(file, old));
    entry->dirty = 1;
  }
  ~SaveFixture() override {
    SetFileAttributesA(folder.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    releaseEditorState(*state);
    delete state;
  }
  // Either the save went through whole, or nothing changed but the dirty flag stays.
  void expectWholeOrNothing(int16_t result) {
    const std::string now = readAll(file);
    if (result == 0) {
      EXPECT_EQ(now.size(), 816u);
      EXPECT_EQ(entry->dirty, 0);
    } else {
      EXPECT_EQ(result, -23);
      EXPECT_EQ(now, old);
      EXPECT_EQ(entry->dirty, 1);
    }
    EXPECT_FALSE(pathExists(folder.file("Patchwerk-Speichern.tmp").c_str()));
  }
};
}  // namespace

TEST_F(SaveFixture, ReadOnlyCollectionFile) {
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  const int16_t result = writeCollection(port, *state, false);
  RecordProperty("readOnlyFileRefused", result != 0 ? "yes" : "no");
  // Windows refuses to replace a read-only file; Wine 8 replaces it. Either
  // way the save is whole or nothing.
  expectWholeOrNothing(result);
}

TEST_F(SaveFixture, ReadOnlyFolder) {
  ASSERT_TRUE(SetFileAttributesA(folder.path.c_str(), FILE_ATTRIBUTE_READONLY));
  const int16_t result = writeCollection(port, *state, false);
  // Windows ignores the read-only attribute of a folder for the files in it,
  // and so does Wine 8; whatever the outcome, the save is whole or nothing.
  RecordProperty("readOnlyFolderRefused", result != 0 ? "yes" : "no");
  expectWholeOrNothing(result);
}

TEST_F(SaveFixture, FileHeldOpenWithoutSharing) {
  HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const int16_t result = writeCollection(port, *state, false);
  CloseHandle(held);
  // Another program holds the file without sharing: the replace fails, on
  // Windows and under Wine, and nothing is lost.
  EXPECT_EQ(result, -23);
  expectWholeOrNothing(result);
  EXPECT_EQ(writeCollection(port, *state, false), 0);  // once it is let go
  expectWholeOrNothing(0);
}

//--- preferences ------------------------------------------------------------------------

TEST(PreferencesWin32, TextModeWritesCrLfAndReadsItBack) {
  Win32TempFolder folder;
  uint8_t name[256];
  setPString(name, "Mu%ster");
  ASSERT_EQ(writePreferences(folder.path.c_str(), name), 0);
  EXPECT_EQ(readAll(folder.file("Patchwerk-Voreinstellungen")), "LastCollection: Mu%ster\r\n");
  uint8_t back[256] = {0};
  ASSERT_EQ(readPreferences(folder.path.c_str(), back), 0);
  EXPECT_EQ(pstringText(back), "Mu%ster");

  ASSERT_TRUE(writeWholeFile(folder.file("Patchwerk-Voreinstellungen"), "LastCollection: Unix\n"));
  ASSERT_EQ(readPreferences(folder.path.c_str(), back), 0);
  EXPECT_EQ(pstringText(back), "Unix");
}

//--- the plug-in folder -----------------------------------------------------------------

namespace {
// A real 32-bit library of the toolchain, loaded under the plug-in's names.
const char* const kSomeLibrary = "Z:\\usr\\i686-w64-mingw32\\lib\\libwinpthread-1.dll";
}  // namespace

TEST(PluginFolderWin32, FolderOfTheLoadedLibrary) {
  if (GetFileAttributesA(kSomeLibrary) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no library to load as the plug-in at " << kSomeLibrary;
  if (GetModuleHandleA("Patchwerk.qpf") || GetModuleHandleA("Patchwrk.qpf"))
    GTEST_SKIP() << "the plug-in is loaded in this process already";
  Win32TempFolder shortName, longName;
  ASSERT_TRUE(CopyFileA(kSomeLibrary, shortName.file("Patchwrk.qpf").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(kSomeLibrary, longName.file("Patchwerk.qpf").c_str(), FALSE));

  HMODULE second = LoadLibraryA(shortName.file("Patchwrk.qpf").c_str());
  ASSERT_NE(second, nullptr);
  char folder[1024] = "";
  pluginFolder(folder, sizeof folder);
  EXPECT_EQ(lstrcmpiA(folder, shortName.path.c_str()), 0) << folder;

  HMODULE first = LoadLibraryA(longName.file("Patchwerk.qpf").c_str());
  ASSERT_NE(first, nullptr);
  pluginFolder(folder, sizeof folder);  // the own name comes first
  EXPECT_EQ(lstrcmpiA(folder, longName.path.c_str()), 0) << folder;

  // A capacity too small for the path still gives a terminated text.
  char small[8];
  std::memset(small, 'x', sizeof small);
  pluginFolder(small, sizeof small);
  EXPECT_LT(std::strlen(small), sizeof small);

  FreeLibrary(first);
  FreeLibrary(second);
}

namespace {
// The box as it came up: caption, text and owner. It is ended while it opens,
// before it is shown, so that no window is left for the tests that follow
// (an unowned box shown and closed upsets Wine's X11 driver under Xvfb).
struct BoxSeen {
  bool seen = false;
  std::string caption, text;
  HWND owner = nullptr;
};
BoxSeen loadBox;

LRESULT CALLBACK endBoxWhileItOpens(int code, WPARAM wParam, LPARAM lParam) {
  const CWPRETSTRUCT* call = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITDIALOG && !loadBox.seen) {
    char buffer[256] = "";
    GetWindowTextA(call->hwnd, buffer, sizeof buffer);
    loadBox.caption = buffer;
    GetDlgItemTextA(call->hwnd, 0xFFFF, buffer, sizeof buffer);
    loadBox.text = buffer;
    loadBox.owner = GetWindow(call->hwnd, GW_OWNER);
    loadBox.seen = true;
    EndDialog(call->hwnd, IDOK);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

TEST(PluginFolderWin32, WithoutTheLibraryTheLoadMessageAndTheCurrentFolder) {
  if (GetModuleHandleA("Patchwerk.qpf") || GetModuleHandleA("Patchwrk.qpf"))
    GTEST_SKIP() << "the plug-in is loaded in this process";
  loadBox = {};
  HHOOK hook =
      SetWindowsHookExA(WH_CALLWNDPROCRET, endBoxWhileItOpens, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  char folder[1024] = "?";
  pluginFolder(folder, sizeof folder);
  UnhookWindowsHookEx(hook);
  EXPECT_STREQ(folder, ".");
  ASSERT_TRUE(loadBox.seen);
  EXPECT_EQ(loadBox.caption, "LOAD");
  EXPECT_EQ(loadBox.text, "Can't find Patchwerk.qpf or Patchwrk.qpf");
  EXPECT_EQ(loadBox.owner, nullptr);
}
