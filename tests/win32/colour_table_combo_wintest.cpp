// The colour-table drop-down on a real CBS_DROPDOWNLIST combo box in a hidden
// window, through the Win32 port: the same scenarios as on the model port,
// with the open-file dialog answered by a test subclass of the port.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>

#include "dialog/win32_port.h"
#include "tests/scenarios/colour_table_scenarios.h"
#include "ui/control_ids.h"

namespace {
using namespace colour_scenarios;

// The Win32 port with the open-file dialog replaced by scripted answers.
struct ScriptedFilePort : Win32Port {
  using Win32Port::Win32Port;
  std::deque<std::string> answers;  // "" cancels
  std::function<void()> during;
  int shown = 0;
  bool chooseColorTableFile(char* path, int capacity) override {
    ++shown;
    if (capacity > 0) path[0] = 0;
    if (during) {
      std::function<void()> action;
      action.swap(during);
      action();
    }
    if (answers.empty()) return false;
    const std::string answer = answers.front();
    answers.pop_front();
    if (answer.empty() || answer.size() >= static_cast<size_t>(capacity)) return false;
    lstrcpynA(path, answer.c_str(), capacity);
    return true;
  }
};

struct Win32Harness : Harness {
  HWND dialog;
  HWND combo;
  ScriptedFilePort* scripted = nullptr;
  std::string temp;

  Win32Harness() {
    // A hidden top-level window: a combo box's drop-down list is a popup of
    // its own, which a message-only parent cannot give it.
    dialog = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 10,
                            200, 200, dialog, reinterpret_cast<HMENU>(IDC_COLORTABLE_COMBO),
                            nullptr, nullptr);
    scripted = new ScriptedFilePort(dialog, nullptr, nullptr, combo);
    char base[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, base);
    char folder[MAX_PATH] = "";
    GetTempFileNameA(base, "pwc", 0, folder);  // a unique name, made as a file
    DeleteFileA(folder);
    CreateDirectoryA(folder, nullptr);
    temp = std::string(folder) + "\\";
  }
  ~Win32Harness() override {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((temp + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          DeleteFileA((temp + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(temp.c_str());
    takePosted();
    delete scripted;
    DestroyWindow(dialog);
  }

  Port& port() override { return *scripted; }
  void answerFileDialog(const std::string& path) override { scripted->answers.push_back(path); }
  void duringFileDialog(std::function<void()> action) override {
    scripted->during = std::move(action);
  }
  int fileDialogsShown() override { return scripted->shown; }
  std::vector<ModelPosted> takePosted() override {
    std::vector<ModelPosted> posted;
    MSG msg;
    while (PeekMessageA(&msg, dialog, MSG_SELECT_COMBO_ITEM, MSG_REFRESH_SELECTION, PM_REMOVE))
      posted.push_back({msg.message, msg.wParam, msg.lParam});
    return posted;
  }
  std::string folder() override { return temp; }
};

class ColourTableComboWin32 : public ::testing::Test {
 protected:
  Win32Harness h;
  void SetUp() override {
    ASSERT_NE(h.dialog, nullptr);
    ASSERT_NE(h.combo, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(h.scripted->answers.empty()); }
};
}  // namespace

COLOUR_TABLE_SCENARIO_TESTS(ColourTableComboWin32)

// The real control's own view of the order: the selection after the loads
// names the table in use, and the list is not sorted by the control.
TEST_F(ColourTableComboWin32, TheControlShowsTheTableInUse) {
  ColourDialog d(h);
  d.load(writeActFile(h, "Zebra.act", 6, 0));
  d.load(writeActFile(h, "Apfel.act", 6, 0));
  char shown[64] = "";
  GetWindowTextA(h.combo, shown, sizeof shown);
  EXPECT_STREQ(shown, "Apfel");
  EXPECT_EQ(d.comboItems(), (std::vector<std::string>{"Apfel", "Zebra", kWeb, kSeparator, kLoad}));
}
