// Saving under Wine: plug-in folders outside the ANSI code page and deeper
// than MAX_PATH, attributes that a replace keeps, files too large to read,
// and two processes that save into one folder at the same moment (this
// program started twice more as the second processes, see SaveWorker).
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "collections/collection_commands.h"
#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_record.h"
#include "shell/preferences.h"
#include "support/file_io.h"
#include "support/pstring.h"
#include "support/win32/wide_path.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "ui/editor_state.h"

namespace {

//--- wide files -------------------------------------------------------------------

std::string utf8Of(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Paths in the long form, so that deep folders work too.
const std::wstring kLong = L"\\\\?\\";

void removeTreeW(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTreeW(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

bool writeAllW(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

std::string readAllW(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

// A new folder under the temporary folder, `tail` (one or more components)
// below it; removed with everything in it.
struct WideFolder {
  std::wstring base;  // long form
  std::wstring path;  // long form
  explicit WideFolder(const std::wstring& tail) {
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::wstring root = temp;
    if (!root.empty() && root.back() == L'\\') root.pop_back();
    base = kLong + root + L"\\pwk-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount());
    CreateDirectoryW(base.c_str(), nullptr);
    path = base;
    size_t at = 0;
    while (at <= tail.size()) {
      const size_t end = tail.find(L'\\', at);
      path += L"\\" + tail.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
      CreateDirectoryW(path.c_str(), nullptr);
      if (end == std::wstring::npos) break;
      at = end + 1;
    }
  }
  ~WideFolder() { removeTreeW(base); }
  std::string utf8() const { return utf8Of(path.substr(kLong.size())); }
};

std::wstring moduleFolder() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.rfind(L'\\'));
}

// A collection file of `count` patterns named "<stem>-0000" and on.
std::string collectionOf(const std::string& stem, int count) {
  std::string bytes = be32(2);
  bytes.reserve(4 + static_cast<size_t>(count) * 812);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%04d", stem.c_str(), i);
    bytes += recordBytes(name, 2 + i % 7, 0, i % 216);
  }
  return bytes;
}

// The names of a collection file; "(torn)" when its size is no whole number
// of records.
std::vector<std::string> namesOf(const std::string& bytes) {
  if (bytes.size() < 4 || (bytes.size() - 4) % 812 != 0) return {"(torn)"};
  std::vector<std::string> names;
  for (size_t at = 4; at < bytes.size(); at += 812)
    names.push_back(bytes.substr(at + 1, static_cast<uint8_t>(bytes[at])));
  return names;
}

// One dialog run as far as collections go, on the model port.
struct DialogRun {
  ModelPort port;
  EditorState state{};
  uint8_t last[256] = {0};
  explicit DialogRun(const std::string& folder, const char* remembered = "") {
    initEditorState(state);
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s", folder.c_str());
    state.lastCollectionName = last;
    setPString(last, remembered);
    chooseInitialCollection(port, state, last);
  }
  ~DialogRun() { releaseEditorState(state); }
  // Adds a pattern and names it.
  void addPattern(const char* name) {
    ASSERT_EQ(newPattern(port, state), 0);
    PatternRecord* newest = &state.patterns[0];
    for (int32_t i = 0; i < state.patternCount; ++i)
      if (state.patterns[i].id > newest->id) newest = &state.patterns[i];
    setPString(newest->name, name);
  }
};

}  // namespace

//--- paths of every kind ----------------------------------------------------------

// The plug-in folder comes from the loaded library's wide file name, and the
// preferences and collections under it work, whatever its characters and
// however deep it lies: the temporary file's path then passes MAX_PATH.
TEST(SavingWin32, PluginFolderOfEveryKind) {
  const std::wstring deep = std::wstring(60, L'd') + L"\\" + std::wstring(60, L'e') + L"\\" +
                            std::wstring(60, L'f') + L"\\" + std::wstring(40, L'g');
  const struct {
    const char* what;
    std::wstring tail;
  } cases[] = {
      {"Cyrillic and CJK", L"\x041A\x043E\x043B\x043B\x0435\x043A\x0446\x0438\x044F \x4E2D\x6587"},
      {"long", deep},
      {"long, Greek and Windows-1252",
       deep + L"\\\x03A3\x03C5\x03BB\x03BB\x03BF\x03B3\x03AE \x00C4"},
  };
  const std::wstring library = moduleFolder() + L"\\Patchwerk.qpf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WideFolder folder(c.tail);
    const std::string utf8 = folder.utf8();
    if (c.tail.size() > 200) EXPECT_GT(utf8.size(), 200u);

    // The folder of the library as it was loaded from there.
    ASSERT_TRUE(CopyFileW(library.c_str(), (folder.path + L"\\Patchwerk.qpf").c_str(), FALSE));
    HMODULE module = LoadLibraryW((folder.path + L"\\Patchwerk.qpf").c_str());
    ASSERT_NE(module, nullptr);
    char found[1024] = "";
    pluginFolder(found, sizeof found);
    FreeLibrary(module);
    EXPECT_EQ(std::string(found), utf8);

    // The preferences beside it.
    uint8_t name[256];
    setPString(name, "\xC4pfel");
    EXPECT_EQ(writePreferences(found, name), 0);
    EXPECT_EQ(readAllW(folder.path + L"\\Patchwerk-Voreinstellungen"),
              "LastCollection: \xC4pfel\r\n");
    uint8_t back[256] = {0};
    EXPECT_EQ(readPreferences(found, back), 0);
    EXPECT_EQ(pstringText(back), "\xC4pfel");

    // The collections folder: the default collection is made and saved; a
    // Windows-1252 name is found and saved under its own name; a name that
    // Windows-1252 lacks is no collection.
    const std::string collections = std::string(found) + "\\Patchwerk -Sammlungen";
    const std::wstring wideCollections = folder.path + L"\\Patchwerk -Sammlungen";
    EXPECT_TRUE(makeFolder(collections.c_str()));
    {
      DialogRun run(collections);
      EXPECT_TRUE(run.port.boxes.empty());
      EXPECT_EQ(std::string(run.state.currentCollection->fileName), "Sammlung.col");
      EXPECT_TRUE(saveCurrentCollection(run.port, run.state));
      EXPECT_EQ(readAllW(wideCollections + L"\\Sammlung.col").size(), 816u);
    }
    ASSERT_TRUE(writeAllW(wideCollections + L"\\\x00C4pfel.col", collectionOf("A", 1)));
    ASSERT_TRUE(writeAllW(wideCollections + L"\\\x0416.col", collectionOf("Z", 1)));
    {
      DialogRun run(collections, "\xC4pfel");
      EXPECT_EQ(std::string(run.state.currentCollection->fileName), "\xC4pfel.col");
      int listed = 0;
      for (CollectionEntry* e = run.state.collections; e; e = e->next) ++listed;
      EXPECT_EQ(listed, 2);  // Sammlung and Äpfel
      run.addPattern("Neu");
      EXPECT_TRUE(saveCurrentCollection(run.port, run.state));
      EXPECT_EQ(namesOf(readAllW(wideCollections + L"\\\x00C4pfel.col")),
                (std::vector<std::string>{"A-0000", "Neu"}));
      EXPECT_TRUE(run.port.boxes.empty());
    }
  }
}

//--- attributes and sizes -----------------------------------------------------------

// A replace keeps what the file had: read-only and hidden stay, a plain file
// stays plain.
TEST(SavingWin32, ReplaceKeepsTheFilesAttributes) {
  WideFolder folder(L"Attribute");
  const std::wstring file = folder.path + L"\\X.col";
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
                           DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_ARCHIVE}}) {
    SCOPED_TRACE(attributes);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(writeAllW(file, collectionOf("X", 2)));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), attributes));
    DialogRun run(folder.utf8(), "X");
    run.addPattern("Neu");
    EXPECT_TRUE(saveCurrentCollection(run.port, run.state));
    EXPECT_EQ(namesOf(readAllW(file)), (std::vector<std::string>{"Neu", "X-0000", "X-0001"}));
    const DWORD now = GetFileAttributesW(file.c_str());
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    EXPECT_EQ(now & kept, attributes & kept);
  }
}

// A file of 2 GiB and more is not read as empty and never saved over.
TEST(SavingWin32, FileOfTwoGigabytesIsNeverSavedOver) {
  WideFolder folder(L"Gross");
  const std::wstring file = folder.path + L"\\X.col";
  ASSERT_TRUE(writeAllW(file, collectionOf("X", 1)));
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  size.QuadPart = (LONGLONG{1} << 31) + 816;
  DWORD returned = 0;
  DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  ASSERT_TRUE(SetFilePointerEx(handle, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(handle));
  CloseHandle(handle);

  DialogRun run(folder.utf8(), "X");
  EXPECT_EQ(run.state.patternCount, 1);  // only the first pattern, generated
  EXPECT_EQ(run.state.currentCollection->readFailed, 1);
  ASSERT_GE(run.port.boxes.size(), 1u);
  EXPECT_EQ(run.port.boxes[0].text,
            "Die Sammlung 'X.col' konnte nicht ganz gelesen werden und wird nicht \xFC"
            "berschrieben.");
  // The generated first pattern makes it dirty; the save is refused.
  EXPECT_FALSE(saveCurrentCollection(run.port, run.state));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ((static_cast<int64_t>(data.nFileSizeHigh) << 32) + data.nFileSizeLow, size.QuadPart);
}

//--- two processes ------------------------------------------------------------------

// The second processes: this program run with only this test and these
// variables. It reads its collection, adds the pattern, says it is ready and
// saves when the test lets it go; its result and every box it saw go to a file.
TEST(SaveWorker, DISABLED_SavesOnce) {
  char folder[1024], collection[256], pattern[64], ready[64], go[64], result[1024];
  ASSERT_GT(GetEnvironmentVariableA("PWK_FOLDER", folder, sizeof folder), 0u);
  ASSERT_GT(GetEnvironmentVariableA("PWK_COLLECTION", collection, sizeof collection), 0u);
  ASSERT_GT(GetEnvironmentVariableA("PWK_PATTERN", pattern, sizeof pattern), 0u);
  ASSERT_GT(GetEnvironmentVariableA("PWK_READY", ready, sizeof ready), 0u);
  ASSERT_GT(GetEnvironmentVariableA("PWK_GO", go, sizeof go), 0u);
  ASSERT_GT(GetEnvironmentVariableA("PWK_RESULT", result, sizeof result), 0u);
  DialogRun run(folder, collection);
  ASSERT_EQ(std::string(run.state.currentCollection->fileName), std::string(collection) + ".col");
  run.addPattern(pattern);
  HANDLE readyEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
  HANDLE goEvent = OpenEventA(SYNCHRONIZE, FALSE, go);
  ASSERT_NE(readyEvent, nullptr);
  ASSERT_NE(goEvent, nullptr);
  SetEvent(readyEvent);
  WaitForSingleObject(goEvent, 30000);
  const bool saved = saveCurrentCollection(run.port, run.state);
  std::string report = saved ? "saved " : "failed ";
  report += run.state.currentCollection->fileName;
  for (const ModelMessageBox& box : run.port.boxes) report += "\n" + box.text;
  FILE* out = std::fopen(result, "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(report.data(), 1, report.size(), out);
  std::fclose(out);
  CloseHandle(readyEvent);
  CloseHandle(goEvent);
}

namespace {
struct Worker {
  PROCESS_INFORMATION process{};
  HANDLE ready = nullptr;
  std::string resultPath;
};

Worker startWorker(const std::string& folder, const std::string& collection,
                   const std::string& pattern, const std::string& go, int number) {
  Worker w;
  const std::string ready =
      "pwk-ready-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(number);
  w.ready = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
  w.resultPath = folder + "\\..\\result-" + std::to_string(number) + ".txt";
  DeleteFileA(w.resultPath.c_str());
  SetEnvironmentVariableA("PWK_FOLDER", folder.c_str());
  SetEnvironmentVariableA("PWK_COLLECTION", collection.c_str());
  SetEnvironmentVariableA("PWK_PATTERN", pattern.c_str());
  SetEnvironmentVariableA("PWK_READY", ready.c_str());
  SetEnvironmentVariableA("PWK_GO", go.c_str());
  SetEnvironmentVariableA("PWK_RESULT", w.resultPath.c_str());
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command =
      std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=SaveWorker.*";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // the workers' output is of no interest
  CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                 &startup, &w.process);
  return w;
}

std::string finish(Worker& w) {
  if (w.process.hProcess) {
    WaitForSingleObject(w.process.hProcess, 120000);
    CloseHandle(w.process.hProcess);
    CloseHandle(w.process.hThread);
  }
  CloseHandle(w.ready);
  std::string report;
  FILE* in = std::fopen(w.resultPath.c_str(), "rb");
  if (!in) return "(no result)";
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) report.append(chunk, n);
  std::fclose(in);
  return report;
}

// Both started, both ready, then let go at once.
std::vector<std::string> savePair(const std::string& folder, const std::string& first,
                                  const std::string& second, const std::string& pattern1,
                                  const std::string& pattern2, int pair) {
  const std::string go =
      "pwk-go-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(pair);
  HANDLE goEvent = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
  Worker a = startWorker(folder, first, pattern1, go, 2 * pair);
  Worker b = startWorker(folder, second, pattern2, go, 2 * pair + 1);
  HANDLE both[2] = {a.ready, b.ready};
  WaitForMultipleObjects(2, both, TRUE, 60000);
  SetEvent(goEvent);
  std::vector<std::string> reports = {finish(a), finish(b)};
  CloseHandle(goEvent);
  return reports;
}
}  // namespace

// Two collections of thousands of patterns in one folder, saved by two
// processes at the same moment, pair after pair: each file holds exactly its
// own patterns and every new one whose save reported success; never another's
// patterns, never a torn file.
TEST(SavingWin32, TwoProcessesSaveTwoCollectionsAtOnce) {
  WideFolder root(L"Zwei");
  const std::string folder = root.utf8() + "\\Sammlungen";
  ASSERT_TRUE(makeFolder(folder.c_str()));
  constexpr int kPatterns = 3000;
  std::vector<std::string> expected[2];
  const char* stems[2] = {"X", "Y"};
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(writeAllW(root.path + L"\\Sammlungen\\" + (k ? L"Y" : L"X") + L".col",
                          collectionOf(stems[k], kPatterns)));
    expected[k] = namesOf(collectionOf(stems[k], kPatterns));
  }
  int savedCount = 0;
  constexpr int kPairs = 12;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE(pair);
    const std::string newX = "X-neu-" + std::to_string(pair);
    const std::string newY = "Y-neu-" + std::to_string(pair);
    const std::vector<std::string> reports = savePair(folder, "X", "Y", newX, newY, pair);
    const std::string added[2] = {newX, newY};
    for (int k = 0; k < 2; ++k) {
      const bool saved = reports[k].rfind("saved ", 0) == 0;
      EXPECT_TRUE(saved || reports[k].rfind("failed ", 0) == 0) << reports[k];
      if (saved) {
        expected[k].push_back(added[k]);
        ++savedCount;
      }
      std::vector<std::string> names =
          namesOf(readAllW(root.path + L"\\Sammlungen\\" + (k ? L"Y" : L"X") + L".col"));
      std::sort(names.begin(), names.end());
      std::vector<std::string> want = expected[k];
      std::sort(want.begin(), want.end());
      EXPECT_EQ(names, want) << stems[k];
    }
  }
  EXPECT_EQ(savedCount, 2 * kPairs);  // the lock waits long enough for a save of this size
  // Nothing is left behind but the lock's file: no temporary file.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((root.path + L"\\Sammlungen\\*").c_str(), &found);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          std::wstring(found.cFileName) != L"Patchwerk-Speichern.lock")
        ++files;
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(files, 2);
}

// Both processes on the same collection, each adding a pattern: the one
// that saves second finds the file changed since it read it and adds its
// pattern to what the other saved, asking nothing. Both land in X.
TEST(SavingWin32, TwoProcessesSaveOneCollectionAtOnce) {
  WideFolder root(L"Eine");
  const std::string folder = root.utf8() + "\\Sammlungen";
  ASSERT_TRUE(makeFolder(folder.c_str()));
  const std::wstring x = root.path + L"\\Sammlungen\\X.col";
  ASSERT_TRUE(writeAllW(x, collectionOf("X", 2000)));
  constexpr int kPairs = 4;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE(pair);
    const std::string first = "A-" + std::to_string(pair);
    const std::string second = "B-" + std::to_string(pair);
    const std::vector<std::string> reports = savePair(folder, "X", "X", first, second, 100 + pair);
    const std::vector<std::string> inX = namesOf(readAllW(x));
    ASSERT_NE(inX, std::vector<std::string>{"(torn)"});
    EXPECT_EQ(inX.size(), 2000u + 2u * static_cast<size_t>(pair + 1));
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(reports[k], "saved X.col") << "no question, no other collection";
      const std::string& pattern = k ? second : first;
      EXPECT_NE(std::find(inX.begin(), inX.end(), pattern), inX.end()) << pattern;
    }
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((root.path + L"\\Sammlungen\\X (*.col").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a collection nobody asked for";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// A process killed while it saves: the collection is the old one or the new
// one, never torn; the next start removes the temporary file it left and the
// lock is gone with the process.
TEST(SavingWin32, KilledSaveNeverCorruptsTheCollection) {
  WideFolder root(L"Abbruch");
  const std::string folder = root.utf8() + "\\Sammlungen";
  ASSERT_TRUE(makeFolder(folder.c_str()));
  const std::wstring x = root.path + L"\\Sammlungen\\X.col";
  const std::string original = collectionOf("X", 20000);
  ASSERT_TRUE(writeAllW(x, original));
  const std::vector<std::string> before = namesOf(original);
  int killedMidway = 0;
  int leftBehind = 0;
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const std::string go =
        "pwk-go-kill-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(round);
    HANDLE goEvent = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
    Worker w = startWorker(folder, "X", "X-neu-" + std::to_string(round), go, 200 + round);
    ASSERT_EQ(WaitForSingleObject(w.ready, 60000), WAIT_OBJECT_0);
    SetEvent(goEvent);
    Sleep(static_cast<DWORD>(round * 3));  // from at once to after the save
    TerminateProcess(w.process.hProcess, 9);
    const std::string report = finish(w);
    CloseHandle(goEvent);

    std::vector<std::string> names = namesOf(readAllW(x));
    if (names.size() == before.size() + 1) {
      // The new pattern sorts among the others: compare as sets.
      std::vector<std::string> saved = names;
      std::sort(saved.begin(), saved.end());
      std::vector<std::string> want = before;
      want.push_back("X-neu-" + std::to_string(round));
      std::sort(want.begin(), want.end());
      EXPECT_EQ(saved, want);
    } else {
      EXPECT_EQ(names, before) << "neither the old nor the new collection";
      if (report == "(no result)") ++killedMidway;
    }
    // Back to the original for the next round; the next start tidies up.
    ASSERT_TRUE(writeAllW(x, original));
    WIN32_FIND_DATAW left;
    HANDLE leftover =
        FindFirstFileW((root.path + L"\\Sammlungen\\Patchwerk-Speichern*.tmp").c_str(), &left);
    if (leftover != INVALID_HANDLE_VALUE) {
      ++leftBehind;
      FindClose(leftover);
    }
    {
      DialogRun next(folder, "X");
      EXPECT_EQ(next.state.patternCount, 20000);
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((root.path + L"\\Sammlungen\\*").c_str(), &found);
    std::vector<std::wstring> files;
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"Patchwerk-Speichern.lock", L"X.col"}))
        << "a leftover stays, or the lock's file is gone";
  }
  std::printf("[ kills    ] %d of %d before the save ended, %d left a temporary file\n",
              killedMidway, kRounds, leftBehind);
}
