// The Win32 port on real windows: controls found by id, geometry in client
// coordinates, posting, radios, key state, and message boxes answered by a
// second thread as a user would. (Wine's open-file dialog takes half a
// minute to come up under Xvfb, so chooseColorTableFile is left to the
// end-to-end tests.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialog/win32_port.h"
#include "model/records.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

// A hidden dialog-like window: a caption and a border, so that its client
// area and its window differ, and the controls the port reaches by id.
struct TestDialog {
  HWND window = nullptr;
  HWND list = nullptr;
  HWND collectionCombo = nullptr;
  HWND colorTableCombo = nullptr;
  HWND grid = nullptr;

  TestDialog() {
    window = CreateWindowExA(0, "STATIC", "Testdialog", WS_POPUP | WS_CAPTION | WS_BORDER, 50, 60,
                             500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    list = child("LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL, IDC_PATTERN_LIST,
                 10, 40, 150, 120);
    collectionCombo = child("COMBOBOX", CBS_DROPDOWNLIST, IDC_COLLECTION_COMBO, 10, 10, 150, 100);
    colorTableCombo = child("COMBOBOX", CBS_DROPDOWNLIST, IDC_COLORTABLE_COMBO, 200, 10, 150, 100);
    grid = child("BUTTON", BS_OWNERDRAW, IDC_GRID, 125, 23, 60, 70);
    for (int id = IDC_SIZE_2X2; id <= IDC_SIZE_8X8; ++id)
      child("BUTTON", BS_AUTORADIOBUTTON, id, 300, 20 * id, 40, 16);
  }
  ~TestDialog() {
    if (window) DestroyWindow(window);
  }
  HWND child(const char* windowClass, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindowExA(0, windowClass, "", WS_CHILD | style, x, y, w, h, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  }
};

// One shown window for the tests that need one, left for the end of the
// process: without a window manager Wine waits two seconds for every hide.
TestDialog& shownDialog() {
  static TestDialog* d = [] {
    auto* made = new TestDialog;
    ShowWindow(made->window, SW_SHOW);
    UpdateWindow(made->window);
    return made;
  }();
  return *d;
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Waits on a second thread for a dialog window of the process with that
// caption (any dialog for none), notes its owner and the text of its static
// control, and sends it `command` (after `prepare`, run with the dialog's
// handle), again while the dialog is still there: a dialog still setting
// itself up may miss the first one.
struct DialogAnswerer {
  std::atomic<HWND> owner{nullptr};
  std::atomic<bool> answered{false};
  std::string text;
  std::thread thread;

  template <typename Prepare>
  DialogAnswerer(const char* caption, WPARAM command, Prepare prepare)
      : thread([this, caption, command, prepare] {
          HWND box = nullptr;
          int waited = 0;  // rounds since the dialog was found
          for (int tries = 0; tries < 3000; ++tries) {
            if (!box) {
              HWND candidate = FindWindowA("#32770", caption);
              if (candidate && IsWindowVisible(candidate)) {
                box = candidate;
                owner = GetWindow(box, GW_OWNER);
                char buffer[512] = "";
                GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
                text = buffer;
              }
            } else if (!IsWindow(box)) {
              return;
            }
            if (box && waited++ % 25 == 0) {
              prepare(box);
              PostMessageA(box, WM_COMMAND, command, 0);
              answered = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~DialogAnswerer() {
    if (thread.joinable()) thread.join();
  }
};

TEST(Win32Port, FindsTheListControlsByIdInTheDialog) {
  TestDialog d;
  ASSERT_NE(d.window, nullptr);
  Win32Port port(d.window);
  EXPECT_EQ(port.patternList, d.list);
  EXPECT_EQ(port.collectionCombo, d.collectionCombo);
  EXPECT_EQ(port.colorTableCombo, d.colorTableCombo);
  const uint8_t name[] = {6, 'M', 'u', 's', 't', 'e', 'r'};
  EXPECT_EQ(listAddName(port, name), 0);
  EXPECT_EQ(SendMessageA(d.list, LB_GETCOUNT, 0, 0), 1);
  comboSend(port, IDC_COLORTABLE_COMBO, CBM_ADDSTRING, 0,
            reinterpret_cast<intptr_t>("Web-Palette"));
  EXPECT_EQ(SendMessageA(d.colorTableCombo, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(d.collectionCombo, CB_GETCOUNT, 0, 0), 0);
}

// A subclass of the pattern list that notes the thread of every name added.
WNDPROC listBeforeSubclass = nullptr;
std::vector<DWORD> addingThreads;
LRESULT CALLBACK notingList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LB_ADDSTRING) addingThreads.push_back(GetCurrentThreadId());
  return CallWindowProcA(listBeforeSubclass, list, message, wParam, lParam);
}

DWORD WINAPI addFromAnotherThread(void* port) {
  PatternRecord record = {};
  const char name[] = "Zweiter Faden";
  record.name[0] = sizeof name - 1;
  std::memcpy(record.name + 1, name, sizeof name - 1);
  record.id = 11;
  static_cast<Win32Port*>(port)->addPatternItems(&record, 1);
  return 0;
}

// The names go in through the list's procedure as it is now, a subclass
// included, and always on the list's own thread: called directly there, sent
// from any other.
TEST(Win32Port, AddsPatternItemsThroughTheListsProcedureOnItsThread) {
  TestDialog d;
  ASSERT_NE(d.list, nullptr);
  listBeforeSubclass = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(d.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(notingList)));
  addingThreads.clear();
  Win32Port port(d.window);
  listAddName(port, reinterpret_cast<const uint8_t*>("\x05"
                                                     "Erste"));
  PatternRecord records[2] = {};
  const char* names[] = {"B\xE4r", "Alt"};
  for (int k = 0; k < 2; ++k) {
    records[k].name[0] = static_cast<uint8_t>(std::strlen(names[k]));
    std::memcpy(records[k].name + 1, names[k], records[k].name[0]);
    records[k].id = 7 - 4 * k;
  }
  port.addPatternItems(records, 2);
  HANDLE other = CreateThread(nullptr, 0, addFromAnotherThread, &port, 0, nullptr);
  ASSERT_NE(other, nullptr);
  // Its sent calls are taken while this thread waits for it.
  while (MsgWaitForMultipleObjects(1, &other, FALSE, INFINITE, QS_SENDMESSAGE) ==
         WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(other);

  const struct {
    const char* text;
    LRESULT data;
  } expected[] = {{"Erste", 0}, {"B\xE4r", 7}, {"Alt", 3}, {"Zweiter Faden", 11}};
  ASSERT_EQ(SendMessageA(d.list, LB_GETCOUNT, 0, 0), 4);
  for (int i = 0; i < 4; ++i) {
    char text[64] = "";
    SendMessageA(d.list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, expected[i].text) << i;
    EXPECT_EQ(SendMessageA(d.list, LB_GETITEMDATA, i, 0), expected[i].data) << i;
  }
  EXPECT_EQ(addingThreads, std::vector<DWORD>(4, GetCurrentThreadId()));
}

TEST(Win32Port, ControlRectIsInTheDialogsClientCoordinates) {
  TestDialog d;
  ASSERT_NE(d.window, nullptr);
  Win32Port port(d.window);
  const Rect32 r = port.controlRect(IDC_GRID);
  EXPECT_EQ(r.left, 125);
  EXPECT_EQ(r.top, 23);
  EXPECT_EQ(r.right, 185);
  EXPECT_EQ(r.bottom, 93);
  const Rect32 none = port.controlRect(4711);
  EXPECT_EQ(none.right - none.left, 0);
}

TEST(Win32Port, PostsToTheDialog) {
  TestDialog d;
  ASSERT_NE(d.window, nullptr);
  Win32Port port(d.window);
  port.postMessage(MSG_REFRESH_SELECTION, 3, 4);
  MSG msg;
  ASSERT_TRUE(
      PeekMessageA(&msg, d.window, MSG_REFRESH_SELECTION, MSG_REFRESH_SELECTION, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(msg.lParam, 4);
}

TEST(Win32Port, ChecksTheSizeRadioOfTheCurrentSize) {
  TestDialog d;
  ASSERT_NE(d.window, nullptr);
  Win32Port port(d.window);
  EditorState state{};
  state.currentSize = 5;
  checkSizeRadio(&state, port);
  for (int id = IDC_SIZE_2X2; id <= IDC_SIZE_8X8; ++id)
    EXPECT_EQ(IsDlgButtonChecked(d.window, id), id == 6 ? BST_CHECKED : BST_UNCHECKED) << id;
  checkSizeRadio(nullptr, port);
  EXPECT_EQ(IsDlgButtonChecked(d.window, IDC_SIZE_2X2), BST_CHECKED);
}

TEST(Win32Port, InvalidatesTheRectangleAndFocusesTheDialog) {
  TestDialog& d = shownDialog();
  ASSERT_NE(d.window, nullptr);
  ValidateRect(d.window, nullptr);
  pump();
  Win32Port port(d.window);
  invalidateControl(port, IDC_GRID);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(d.window, &update, FALSE));
  EXPECT_EQ(update.left, 125);
  EXPECT_EQ(update.bottom, 93);
  SetForegroundWindow(d.window);
  port.focusDialog();
  EXPECT_EQ(GetFocus(), d.window);
}

TEST(Win32Port, ReadsTheKeyStateOfCtrlAndShift) {
  TestDialog& d = shownDialog();
  ASSERT_NE(d.window, nullptr);
  SetForegroundWindow(d.window);
  Win32Port port(nullptr);
  const struct {
    WORD key;
    bool (Win32Port::*down)();
  } keys[] = {{VK_CONTROL, &Win32Port::isCtrlDown}, {VK_SHIFT, &Win32Port::isShiftDown}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = k.key;
    SendInput(1, &key, sizeof key);
    pump();
    const bool down = (port.*k.down)();
    key.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &key, sizeof key);
    pump();
    EXPECT_TRUE(down);
    EXPECT_FALSE((port.*k.down)());
    EXPECT_FALSE(port.isAltDown());
  }
}

TEST(Win32Port, MessageBoxHasTheOwnerAskedForAndGivesTheAnswer) {
  TestDialog d;
  ASSERT_NE(d.window, nullptr);
  Win32Port port(d.window);
  {
    DialogAnswerer answerer("BEST\xC4TIGUNG", IDYES, [](HWND) {});
    EXPECT_EQ(port.messageBox(BoxOwner::None, "'A' ersetzen?", "BEST\xC4TIGUNG",
                              BOX_YESNO | BOX_ICON_QUESTION),
              ANSWER_YES);
    answerer.thread.join();
    EXPECT_EQ(answerer.owner.load(), nullptr);
    EXPECT_EQ(answerer.text, "'A' ersetzen?");
  }
  {
    DialogAnswerer answerer("FEHLER", IDOK, [](HWND) {});
    EXPECT_EQ(port.messageBox(BoxOwner::Dialog, "Fehlertext", "FEHLER", BOX_OK | BOX_ICON_ERROR),
              ANSWER_OK);
    answerer.thread.join();
    EXPECT_EQ(answerer.owner.load(), d.window);
  }
}

}  // namespace
