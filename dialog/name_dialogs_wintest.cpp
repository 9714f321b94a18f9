// The name dialogs and the about box, run modally on the test's thread and
// steered from a second thread as a user would: typing into the edit field,
// pressing OK, reading and closing the message boxes that come up.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "collections/collection_list.h"
#include "dialog/about_box.h"
#include "dialog/main_dialog.h"
#include "dialog/name_dialogs.h"
#include "support/memory.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

struct Name {
  uint8_t bytes[256] = {};
  explicit Name(const std::string& text) {
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  std::string text() const {
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  }
};

std::string textOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK collectVisible(HWND w, LPARAM p) {
  if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

// The visible top-level windows of a thread.
std::vector<HWND> visibleWindows(DWORD thread) {
  std::vector<HWND> windows;
  EnumThreadWindows(thread, collectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// One with a given caption (and owner, when given).
HWND findWindow(DWORD thread, const std::string& caption, HWND owner = nullptr) {
  for (HWND w : visibleWindows(thread)) {
    if (textOf(w) != caption) continue;
    if (owner && GetWindow(w, GW_OWNER) != owner) continue;
    return w;
  }
  return nullptr;
}

HWND waitForWindow(DWORD thread, const std::string& caption, HWND owner = nullptr) {
  for (int i = 0; i < 500; ++i) {
    if (HWND w = findWindow(thread, caption, owner)) return w;
    Sleep(10);
  }
  return nullptr;
}

bool waitUntilGone(HWND window) {
  for (int i = 0; i < 500; ++i) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return true;
    Sleep(10);
  }
  return false;
}

// What a message box said.
struct Box {
  std::string caption;
  std::string text;
  bool warningIcon = false;
};

// Steers the dialogs of the test's thread from a second one. Each step is
// done in order; when one fails the driver closes what is open, so that the
// test never hangs.
class Driver {
 public:
  explicit Driver(std::function<void(Driver&)> script)
      : thread_(GetCurrentThreadId()), worker_([this, script] {
          script(*this);
          if (failed) closeEverything();
        }) {}
  ~Driver() { worker_.join(); }

  HWND waitFor(const std::string& caption, HWND owner = nullptr) {
    HWND w = failed ? nullptr : waitForWindow(thread_, caption, owner);
    if (!w) failed = true;
    return w;
  }
  void type(HWND dialog, const std::string& text) {
    SetDlgItemTextA(dialog, IDC_NAME_EDIT, text.c_str());
  }
  void press(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // Presses OK and reads the message box that must come up; the dialog stays.
  Box pressOkExpectingBox(HWND dialog) {
    press(dialog, IDOK);
    Box box;
    HWND w = waitFor(loadText2(STR_ERROR_CAPTION), dialog);
    if (!w) return box;
    box.caption = textOf(w);
    char text[512] = {};
    GetDlgItemTextA(w, 0xFFFF, text, sizeof text);
    box.text = text;
    const HICON icon = reinterpret_cast<HICON>(SendDlgItemMessageA(w, 0x0440, STM_GETICON, 0, 0));
    box.warningIcon = icon && icon == LoadIconA(nullptr, IDI_WARNING);
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    if (!waitUntilGone(w)) failed = true;
    return box;
  }
  void closeEverything() {
    for (int i = 0; i < 20; ++i) {
      const std::vector<HWND> windows = visibleWindows(thread_);
      for (HWND w : windows) {
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      }
      Sleep(50);
    }
  }

  std::atomic<bool> failed{false};

 private:
  DWORD thread_;
  std::thread worker_;
};

// The window that owns the name dialogs, as the main dialog does. Hidden:
// without a window manager Wine waits up to 2 s for a visible top-level
// window to go away.
struct OwnerWindow {
  HWND window;
  OwnerWindow() {
    window = CreateWindowExA(0, "STATIC", "Besitzer", WS_POPUP | WS_CAPTION, 120, 90, 600, 420,
                             nullptr, nullptr, nullptr, nullptr);
  }
  ~OwnerWindow() { DestroyWindow(window); }
};

class NameDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    runHost.module = GetModuleHandleA(nullptr);  // win_tests carries the resources
    addCollection("Sammlung.col");
    addCollection("a,b.col");  // a file name the dialog would refuse to make
  }
  void TearDown() override {
    while (state.collections) removeCollection(state, state.collections);
  }
  void addCollection(const char* fileName) {
    auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
    ASSERT_NE(entry, nullptr);
    std::strcpy(entry->fileName, fileName);
    appendCollection(state, entry);
  }

  EditorState state{};
  OwnerWindow owner;
};

struct Opening {
  std::string text;
  DWORD selectionStart = 1, selectionEnd = 0;
  bool editHasFocus = false;
  RECT place = {};
  HWND ownerFound = nullptr;
};

Opening lookAtOpening(HWND dialog, DWORD thread) {
  Opening o;
  HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
  o.text = textOf(edit);
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&o.selectionStart),
               reinterpret_cast<LPARAM>(&o.selectionEnd));
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(thread, &info);
  o.editHasFocus = info.hwndFocus == edit;
  GetWindowRect(dialog, &o.place);
  o.ownerFound = GetWindow(dialog, GW_OWNER);
  return o;
}

TEST_F(NameDialogs, NewCollectionRefusesNamesInOrderAndStaysOpen) {
  const DWORD thread = GetCurrentThreadId();
  Opening opening;
  std::vector<Box> boxes;
  bool stillOpen = true;
  Name name(loadText(STR_NEW_COLLECTION_NAME));
  bool confirmed;
  {
    Driver driver([&](Driver& d) {
      HWND dialog = d.waitFor("Neu...");
      if (!dialog) return;
      opening = lookAtOpening(dialog, thread);
      for (const char* typed : {"a,b", "", "Sammlung"}) {
        d.type(dialog, typed);
        boxes.push_back(d.pressOkExpectingBox(dialog));
        stillOpen = stillOpen && IsWindowVisible(dialog);
      }
      d.type(dialog, "   ");  // spaces only pass
      d.press(dialog, IDOK);
    });
    confirmed = askCollectionName(owner.window, state, name.bytes);
  }
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(name.text(), "   ");

  EXPECT_EQ(opening.text, "Neue Sammlung");
  EXPECT_EQ(opening.selectionStart, 0u);
  EXPECT_EQ(opening.selectionEnd, 13u);
  EXPECT_TRUE(opening.editHasFocus);
  EXPECT_EQ(opening.ownerFound, owner.window);
  // A whole caption button left of centre, a third down, over the owner's client area.
  RECT client;
  GetClientRect(owner.window, &client);
  MapWindowPoints(owner.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const Point32 expected =
      centerPosition({client.left, client.top, client.right, client.bottom},
                     opening.place.right - opening.place.left,
                     opening.place.bottom - opening.place.top, GetSystemMetrics(SM_CXSIZE), true,
                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(opening.place.left, expected.x);
  EXPECT_EQ(opening.place.top, expected.y);

  // Forbidden characters first (here of an existing name), then empty, then existing.
  const int expectedIds[] = {STR_FORBIDDEN_CHARACTERS, STR_EMPTY_NAME, STR_COLLECTION_EXISTS};
  ASSERT_EQ(boxes.size(), 3u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].text, stringTableText(expectedIds[i]));
    EXPECT_EQ(boxes[i].caption, "FEHLER");
    EXPECT_TRUE(boxes[i].warningIcon);
  }
  EXPECT_TRUE(stillOpen);
}

TEST_F(NameDialogs, RenamingACollectionToItsOwnNameIsRefused) {
  std::vector<Box> boxes;
  Name name("Sammlung");
  bool confirmed;
  {
    Driver driver([&](Driver& d) {
      HWND dialog = d.waitFor("Neu...");
      if (!dialog) return;
      boxes.push_back(d.pressOkExpectingBox(dialog));  // unchanged
      d.press(dialog, IDCANCEL);
    });
    confirmed = askCollectionName(owner.window, state, name.bytes);
  }
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(name.text(), "Sammlung");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, stringTableText(STR_COLLECTION_EXISTS));
}

TEST_F(NameDialogs, CancelLeavesTheNameAsItWas) {
  Name name("Alt");
  bool confirmed;
  {
    Driver driver([&](Driver& d) {
      HWND dialog = d.waitFor("Umbenennen...");
      if (!dialog) return;
      d.type(dialog, "Neu");
      d.press(dialog, IDCANCEL);
    });
    confirmed = askPatternName(owner.window, state, name.bytes);
  }
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(name.text(), "Alt");
}

TEST_F(NameDialogs, PatternNamesAreRefusedOnlyWhenEmpty) {
  std::vector<Box> boxes;
  Name name("Muster 1");
  bool confirmed;
  {
    Driver driver([&](Driver& d) {
      HWND dialog = d.waitFor("Umbenennen...");
      if (!dialog) return;
      d.type(dialog, "");
      boxes.push_back(d.pressOkExpectingBox(dialog));
      d.type(dialog, "Sammlung/*");  // neither characters nor existing names are checked
      d.press(dialog, IDOK);
    });
    confirmed = askPatternName(owner.window, state, name.bytes);
  }
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(name.text(), "Sammlung/*");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, stringTableText(STR_EMPTY_NAME));
  EXPECT_EQ(boxes[0].caption, "FEHLER");
  EXPECT_TRUE(boxes[0].warningIcon);
}

TEST_F(NameDialogs, LongNamesAreCutTo254Characters) {
  // A name of 255 shows as 254; a typed text of 300 comes back as 254.
  Name name(std::string(255, 'x'));
  std::string shown;
  bool confirmed;
  {
    Driver driver([&](Driver& d) {
      HWND dialog = d.waitFor("Umbenennen...");
      if (!dialog) return;
      shown = textOf(GetDlgItem(dialog, IDC_NAME_EDIT));
      d.type(dialog, std::string(300, 'y'));
      d.press(dialog, IDOK);
    });
    confirmed = askPatternName(owner.window, state, name.bytes);
  }
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(shown, std::string(254, 'x'));
  EXPECT_EQ(name.text(), std::string(254, 'y'));
}

INT_PTR CALLBACK silentProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(NameDialogs, EditTextRoundTrip) {
  HWND dialog = CreateDialogParamA(runHost.module, "DIALOG_RENAME", nullptr, silentProc, 0);
  ASSERT_NE(dialog, nullptr);
  Name name(std::string(255, 'z'));
  setEditText(dialog, IDC_NAME_EDIT, name.bytes);
  EXPECT_EQ(name.bytes[0], 254);  // shortened in place
  EXPECT_EQ(name.bytes[255], 0);
  Name back("");
  getEditText(dialog, IDC_NAME_EDIT, back.bytes);
  EXPECT_EQ(back.text(), std::string(254, 'z'));
  Name umlauts("Gr\xFCn \xC4pfel");
  setEditText(dialog, IDC_NAME_EDIT, umlauts.bytes);
  getEditText(dialog, IDC_NAME_EDIT, back.bytes);
  EXPECT_EQ(back.text(), "Gr\xFCn \xC4pfel");
  DestroyWindow(dialog);
}

TEST_F(NameDialogs, AboutBoxClosesOnlyWithOk) {
  const DWORD thread = GetCurrentThreadId();
  RECT banner = {}, fill = {}, outer = {};
  HWND about = nullptr;
  INT_PTR result;
  {
    Driver driver([&](Driver& d) {
      // The about box has no caption: find the one visible top-level window.
      for (int i = 0; i < 500 && !about; ++i) {
        for (HWND w : visibleWindows(thread)) {
          if (GetDlgItem(w, IDC_BANNER_FILL)) about = w;
        }
        if (!about) Sleep(10);
      }
      if (!about) {
        d.failed = true;
        return;
      }
      GetWindowRect(GetDlgItem(about, IDC_BANNER_LEFT), &banner);
      GetWindowRect(GetDlgItem(about, IDC_BANNER_FILL), &fill);
      GetWindowRect(about, &outer);
      // Escape and IDCANCEL first; OK, queued behind them, is what must end it.
      HWND ok = GetDlgItem(about, IDOK);
      PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageA(ok, WM_KEYUP, VK_ESCAPE, 0xC0010001);
      PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
      PostMessageA(about, WM_CLOSE, 0, 0);
      PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    });
    result = showAboutBox(GetModuleHandleA(nullptr));
  }
  EXPECT_EQ(result, 1);  // 2 would mean that Escape or IDCANCEL had closed it
  ASSERT_NE(about, nullptr);
  // The black fill runs from the logo banner to 2 pixels short of the window's right edge.
  EXPECT_EQ(fill.left, banner.right);
  EXPECT_EQ(fill.top, banner.top);
  EXPECT_EQ(fill.bottom, banner.bottom);
  EXPECT_EQ(fill.right, outer.right - 2);
  // Centred over the desktop, two thirds of a caption button left of centre.
  RECT desktop;
  GetClientRect(GetDesktopWindow(), &desktop);
  const Point32 expected = centerPosition(
      {desktop.left, desktop.top, desktop.right, desktop.bottom}, outer.right - outer.left,
      outer.bottom - outer.top, GetSystemMetrics(SM_CXSIZE), false, GetSystemMetrics(SM_CXSCREEN),
      GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(outer.left, expected.x);
  EXPECT_EQ(outer.top, expected.y);
}

}  // namespace
