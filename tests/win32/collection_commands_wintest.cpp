// The collection drop-down and its commands on a real owner-drawn list box
// and a real CBS_DROPDOWNLIST combo box in a hidden window, through the Win32
// port: the same scenarios as on the model port, with message boxes and the
// name dialog answered by a test subclass of the port, and the files in a
// folder of the Windows file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "dialog/win32_port.h"
#include "tests/scenarios/collection_scenarios.h"
#include "tests/win32/collection_win32_support.h"
#include "ui/control_ids.h"

namespace {
using namespace collection_scenarios;

// The Win32 port with message boxes and the name dialog answered from scripts.
struct ScriptedPort : Win32Port {
  using Win32Port::Win32Port;
  std::deque<int> answers;
  std::vector<ModelMessageBox> shownBoxes;
  std::deque<ModelNameAnswer> names;
  std::vector<std::string> shownNames;
  int missing = 0;

  int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) override {
    int answer = (style & BOX_YESNO) ? ANSWER_NO : ANSWER_OK;
    if (answers.empty()) {
      ++missing;
    } else {
      answer = answers.front();
      answers.pop_front();
    }
    shownBoxes.push_back({owner, text, caption, style, answer});
    return answer;
  }
  bool askCollectionName(EditorState& state, uint8_t* name) override {
    shownNames.push_back(pstringText(name));
    if (names.empty()) {
      ++missing;
      return false;
    }
    const ModelNameAnswer answer = names.front();
    names.pop_front();
    if (!answer.confirmed) return false;
    setPString(name, answer.name.c_str());
    return true;
  }
};

struct Win32Harness : Harness {
  HWND dialog;
  HWND list;
  HWND combo;
  ScriptedPort* scripted;
  Win32TempFolder temp;

  Win32Harness() {
    dialog = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 400, 300, HWND_MESSAGE, nullptr, nullptr,
                             nullptr);
    list = CreateWindowExA(0, "LISTBOX", "",
                           WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                               LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                           10, 40, 150, 200, dialog, reinterpret_cast<HMENU>(IDC_PATTERN_LIST),
                           nullptr, nullptr);
    combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 10,
                            150, 200, dialog, reinterpret_cast<HMENU>(IDC_COLLECTION_COMBO),
                            nullptr, nullptr);
    scripted = new ScriptedPort(dialog, list, combo, nullptr);
  }
  ~Win32Harness() override {
    takePosted();
    delete scripted;
    DestroyWindow(dialog);
  }

  Port& port() override { return *scripted; }
  void answerBox(int answer) override { scripted->answers.push_back(answer); }
  std::vector<ModelMessageBox>& boxes() override { return scripted->shownBoxes; }
  void answerName(bool confirmed, const std::string& name) override {
    scripted->names.push_back({confirmed, name});
  }
  std::vector<std::string>& namesShown() override { return scripted->shownNames; }
  int unusedOrMissingAnswers() override {
    return scripted->missing + static_cast<int>(scripted->answers.size() + scripted->names.size());
  }
  std::vector<ModelPosted> takePosted() override {
    std::vector<ModelPosted> posted;
    MSG msg;
    while (PeekMessageA(&msg, dialog, MSG_SELECT_COMBO_ITEM, MSG_REFRESH_SELECTION, PM_REMOVE))
      posted.push_back({msg.message, msg.wParam, msg.lParam});
    return posted;
  }
  std::string folder() override { return temp.path; }
};

class CollectionCommandsWin32 : public ::testing::Test {
 protected:
  Win32Harness h;
};
}  // namespace

COLLECTION_SCENARIO_TESTS(CollectionCommandsWin32)

// The Windows file system folds letter case, so a file the list does not
// know blocks every spelling of its name.
TEST_F(CollectionCommandsWin32, UnlistedFileBlocksEverySpellingOfItsName) {
  CollectionDialog d(h);
  d.start({"Apfel"});
  d.writeFile("Sp\xE4ter.col", "bleibt");  // Später, made after the scan
  for (const char* name : {"sp\xE4ter", "SP\xC4TER"}) {
    h.boxes().clear();
    h.answerName(true, name);
    d.chooseFromEnd(3);
    ASSERT_EQ(h.boxes().size(), 1u) << name;
    EXPECT_EQ(h.boxes()[0].text, kExists);
    EXPECT_EQ(d.entryNames(), std::vector<std::string>{"Apfel.col"});
  }
  EXPECT_EQ(d.bytesOf("Sp\xE4ter.col"), "bleibt");
}

// What the real controls show: the drop-down's own text after a switch, and
// the list box's items for the records.
TEST_F(CollectionCommandsWin32, ControlsShowTheCollectionInUse) {
  CollectionDialog d(h);
  d.start({"Apfel", "Birne"}, "Birne");
  h.answerName(true, "Zitrone");
  d.chooseFromEnd(3);
  for (const ModelPosted& p : h.takePosted())
    if (p.message == MSG_SELECT_COMBO_ITEM)
      SendMessageA(h.combo, CB_SETCURSEL, static_cast<WPARAM>(p.lParam), 0);
  char text[64] = "";
  GetWindowTextA(h.combo, text, sizeof text);
  EXPECT_STREQ(text, "Zitrone");
  ASSERT_EQ(SendMessageA(h.list, LB_GETCOUNT, 0, 0), 1);
  char item[64] = "";
  SendMessageA(h.list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, "F\xFCllen mit 1");
  EXPECT_EQ(SendMessageA(h.list, LB_GETITEMDATA, 0, 0), d.state.patterns[0].id);
}
