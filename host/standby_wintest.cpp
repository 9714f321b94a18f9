/*
 * Checks that request bytes are decoded whole or refused, that the dialog warm-up creates its
 * controls and leaves no dialog behind, and that a plug-in loaded ahead survives only for the same
 * unchanged file. The request tests start from one valid field list, which the table of refusals
 * spoils in one place per case. The warm-up test collects window classes through a hook into a
 * shared vector, then enumerates what remains. The preload test works on its own copy of a plug-in
 * and asks the loader after each decision whether the module is still there.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/dialog_warm_up.h"
#include "host/standby.h"

namespace {

std::string joined(const std::vector<std::string>& fields) {
  std::string bytes;
  for (const std::string& f : fields) bytes += f + '\0';
  return bytes;
}

// Other tests replace fields by index, so the order matters: field 8 is the count of environment
// entries, field 9 the one entry it announces, and the arguments start at field 10.
std::vector<std::string> aRequest() {
  return {"patchwerk-standby 1",
          "1:2:3:4.5",
          "4242",
          "/home/u/bilder",
          "/dev/pts/3",
          "/s/run-1/err",
          "/s/run-1/done",
          "/s/run-1/stop",
          "1",
          "PATCHWERK_LAUNCHER=./patchwerk",
          "run",
          "a.png",
          "b.png",
          "--accept"};
}

TEST(StandbyRequest, ReadsEveryField) {
  StandbyRequest r;
  ASSERT_TRUE(parseStandbyRequest(joined(aRequest()), r));
  EXPECT_EQ(r.key, "1:2:3:4.5");
  EXPECT_EQ(r.clientPid, 4242u);
  EXPECT_EQ(r.folder, "/home/u/bilder");
  EXPECT_EQ(r.out, "/dev/pts/3");
  EXPECT_EQ(r.done, "/s/run-1/done");
  EXPECT_EQ(r.environment, std::vector<std::string>{"PATCHWERK_LAUNCHER=./patchwerk"});
  EXPECT_EQ(r.arguments, (std::vector<std::string>{"run", "a.png", "b.png", "--accept"}));
}

// Bytes that are no whole request of our client are nobody's: the standby
// drops them instead of running a command made of them.
TEST(StandbyRequest, RefusesWhatIsNoWholeRequest) {
  struct Case {
    const char* what;
    int field;  // -1: cut the last zero byte off instead
    std::string value;
  } cases[] = {
      {"another protocol", 0, "patchwerk-standby 2"},
      {"no pid", 2, ""},
      {"a pid that is no number", 2, "42x"},
      {"pid 0", 2, "0"},
      {"a relative folder", 3, "bilder"},
      {"a relative done FIFO", 6, "run-1/done"},
      {"more entries than fields", 8, "99"},
      {"an entry that is not ours", 9, "PATH=/bin"},
      {"an entry without a value", 9, "PATCHWERK_X"},
      {"a last field cut off", -1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> fields = aRequest();
    std::string bytes;
    if (c.field >= 0) {
      fields[c.field] = c.value;
      bytes = joined(fields);
    } else {
      bytes = joined(fields);
      // Only the zero byte after "--accept" goes; the text of every field is still complete.
      bytes.pop_back();
    }
    StandbyRequest r;
    EXPECT_FALSE(parseStandbyRequest(bytes, r)) << c.what;
  }
  StandbyRequest r;
  EXPECT_FALSE(parseStandbyRequest(joined({"patchwerk-standby 1", "k", "1"}), r)) << "too few";
}

}  // namespace

namespace {

// A hook procedure gets no context pointer of the caller's, so the class names are gathered here.
std::vector<std::string> windowsMade;

LRESULT CALLBACK noteCreation(int code, WPARAM window, LPARAM info) {
  char name[32] = "";
  if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(window), name, sizeof name))
    windowsMade.push_back(name);
  // Passing the call on matters: a nonzero result for HCBT_CREATEWND would stop the window from
  // being created.
  return CallNextHookEx(nullptr, code, window, info);
}

// The warm-up's own top-level windows: the dialog and its drop-down's list.
BOOL CALLBACK countWarmUpWindows(HWND window, LPARAM count) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "#32770" || std::string(name) == "ComboLBox")
    ++*reinterpret_cast<size_t*>(count);
  return TRUE;
}

}  // namespace

// The warm-up's template makes a dialog of every kind of control it lists,
// and the dialog is gone again: no window of it stays for the run's driver
// to find.
TEST(StandbyWarmUp, MakesTheDialogAndLeavesNoWindow) {
  // Made before the hook is set, so that this window's own "Static" class cannot satisfy the check
  // for the warm-up's static control.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  windowsMade.clear();
  // The hook covers this thread alone, so the warm-up has to create its windows on the calling
  // thread to be seen.
  HHOOK hook = SetWindowsHookExW(WH_CBT, noteCreation, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const bool warmed = warmUpDialog(owner);
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(warmed);
  for (const char* kind : {"#32770", "Button", "ListBox", "ComboBox", "ComboLBox", "Static"})
    EXPECT_NE(std::find(windowsMade.begin(), windowsMade.end(), kind), windowsMade.end()) << kind;
  size_t left = 0;
  // Enumerates the thread's non-child windows; the owner is among them, but its class is not
  // counted.
  EnumThreadWindows(GetCurrentThreadId(), countWarmUpWindows, reinterpret_cast<LPARAM>(&left));
  EXPECT_EQ(left, 0u) << "windows of the warm-up left behind";
  DestroyWindow(owner);
}

// The plug-in loaded ahead stays only for a run that names the same file,
// unchanged since: another file, or the same one touched, unloads it.
TEST(StandbyPreload, KeepsOnlyTheSameFileUnchanged) {
  wchar_t exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  std::wstring source = exe;
  // The plug-in to copy must lie in the test executable's own folder.
  source = source.substr(0, source.find_last_of(L'\\') + 1) + L"TestFill.qpf";
  const std::string folder = "/tmp/patchwerk-preload-" + std::to_string(GetCurrentProcessId());
  const std::string linuxPath = folder + "/Patchwerk.qpf";
  // Widens byte by byte, which is right for ASCII paths only: "/tmp/a" becomes "Z:\tmp\a".
  const auto windowsOf = [](const std::string& path) {
    std::wstring out = L"Z:" + std::wstring(path.begin(), path.end());
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
  };
  const std::wstring windows = windowsOf(linuxPath), windowsFolder = windowsOf(folder);
  ASSERT_TRUE(CreateDirectoryW(windowsFolder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(source.c_str(), windows.c_str(), FALSE));

  PreloadedPlugin preloaded = preloadPlugin(linuxPath);
  ASSERT_NE(preloaded.module, nullptr);
  EXPECT_TRUE(keepPreloadedFor(preloaded, {"--plugin", linuxPath, "run", "a.png", "b.png"}));
  // GetModuleHandleW takes no reference, so asking does not itself keep the module loaded.
  EXPECT_EQ(GetModuleHandleW(windows.c_str()), preloaded.module);
  EXPECT_FALSE(keepPreloadedFor(preloaded, {"--plugin", folder + "/Other.qpf", "run"}));
  EXPECT_EQ(GetModuleHandleW(windows.c_str()), nullptr) << "still loaded for another plug-in";

  preloaded = preloadPlugin(linuxPath);
  ASSERT_NE(preloaded.module, nullptr);
  HANDLE file = CreateFileW(windows.c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME later = preloaded.file.ftLastWriteTime;
  later.dwLowDateTime += 10000000;  // a second on, as a new build's
  // Carries into the high half when the low one wrapped: 0xFFFFFFFF plus 10000000 gives 9999999,
  // which is less than before.
  if (later.dwLowDateTime < preloaded.file.ftLastWriteTime.dwLowDateTime) ++later.dwHighDateTime;
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &later));
  CloseHandle(file);
  // The path is the same as at loading, so only the new write time can cause the refusal.
  EXPECT_FALSE(keepPreloadedFor(preloaded, {"--plugin", linuxPath, "run"}));
  EXPECT_EQ(GetModuleHandleW(windows.c_str()), nullptr) << "a changed file stayed loaded";

  EXPECT_EQ(preloadPlugin("relative/Patchwerk.qpf").module, nullptr);
  DeleteFileW(windows.c_str());
  RemoveDirectoryW(windowsFolder.c_str());
}
