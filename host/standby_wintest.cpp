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

std::vector<std::string> windowsMade;

LRESULT CALLBACK noteCreation(int code, WPARAM window, LPARAM info) {
  char name[32] = "";
  if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(window), name, sizeof name))
    windowsMade.push_back(name);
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
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  windowsMade.clear();
  HHOOK hook = SetWindowsHookExW(WH_CBT, noteCreation, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const bool warmed = warmUpDialog(owner);
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(warmed);
  for (const char* kind : {"#32770", "Button", "ListBox", "ComboBox", "ComboLBox", "Static"})
    EXPECT_NE(std::find(windowsMade.begin(), windowsMade.end(), kind), windowsMade.end()) << kind;
  size_t left = 0;
  EnumThreadWindows(GetCurrentThreadId(), countWarmUpWindows, reinterpret_cast<LPARAM>(&left));
  EXPECT_EQ(left, 0u) << "windows of the warm-up left behind";
  DestroyWindow(owner);
}
