#include "tests/soak/soak_driver_ext.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/steer_driver.h"
#include "ui/control_ids.h"

namespace {

// The file name field of the explorer-style dialog (a combo box with an
// edit) and of the older one (an edit).
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

bool isDialogClass(HWND window) {
  char name[16];
  return GetClassNameA(window, name, sizeof name) && std::strcmp(name, "#32770") == 0;
}

bool ownVisibleDialog(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() && IsWindowVisible(window) && isDialogClass(window);
}

struct Collected {
  HWND except;
  std::vector<HWND> found;
};

BOOL CALLBACK collectDialog(HWND window, LPARAM context) {
  auto* collected = reinterpret_cast<Collected*>(context);
  if (window != collected->except && ownVisibleDialog(window)) collected->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK findFileDialog(HWND window, LPARAM context) {
  if (!ownVisibleDialog(window) || !IsWindowEnabled(window)) return TRUE;
  if (!GetDlgItem(window, kFileNameCombo) && !GetDlgItem(window, kFileNameEdit)) return TRUE;
  *reinterpret_cast<HWND*>(context) = window;
  return FALSE;
}

// A key (VK_...) or, for key 0, the left button, going down or up.
void sendInput(WORD key, bool up) {
  INPUT in = {};
  if (key) {
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  } else {
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  }
  SendInput(1, &in, sizeof in);
}

// The soak's own watch on the dialog's thread (the driver's counters are
// its own): the pointer presses it retrieved, and with which modifier held,
// and the modifiers held when each key went down and up.
HHOOK inputHook;
std::atomic<long> buttonDowns{0}, buttonUps{0};
std::atomic<bool> downWithCtrl{false}, downWithAlt{false};
constexpr int kCtrl = 1, kAlt = 2, kSystem = 4, kSeen = 8;
std::atomic<int> keyDown[256], keyUp[256];

int heldModifiers() {
  return (GetAsyncKeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
         (GetAsyncKeyState(VK_MENU) < 0 ? kAlt : 0);
}

LRESULT CALLBACK watchMessage(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    const MSG& m = *reinterpret_cast<const MSG*>(lParam);
    switch (m.message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // What the list reads (the message's keys) and what the dialog
        // asks (the key state when it handles the press).
        downWithCtrl = (m.wParam & MK_CONTROL) != 0;
        downWithAlt = GetAsyncKeyState(VK_MENU) < 0;
        ++buttonDowns;
        break;
      case WM_LBUTTONUP:
        ++buttonUps;
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        keyDown[m.wParam & 0xFF] =
            kSeen | heldModifiers() | (m.message == WM_SYSKEYDOWN ? kSystem : 0);
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        keyUp[m.wParam & 0xFF] = kSeen | heldModifiers() | (m.message == WM_SYSKEYUP ? kSystem : 0);
        break;
    }
  }
  return CallNextHookEx(inputHook, code, removal, lParam);
}

bool watchInput(HWND dialog) {
  // The dialogs of every run live on the host's thread: one hook serves them all.
  if (!inputHook)
    inputHook = SetWindowsHookExA(WH_GETMESSAGE, watchMessage, nullptr,
                                  GetWindowThreadProcessId(dialog, nullptr));
  return inputHook != nullptr;
}

bool waitAbove(const std::atomic<long>& counter, long before) {
  for (int waited = 0; counter.load() <= before; waited += 2) {
    if (waited >= 5000) return false;
    Sleep(2);
  }
  return true;
}

// Wine answers a pointer motion with the display's key state, some time
// after the motion: let that pass before a modifier goes down.
bool letPointerRest(HWND dialog) {
  Sleep(120);
  return settle(dialog);
}

POINT lastClick = {-1000, -1000};
DWORD lastClickTime = 0;

}  // namespace

bool settleDeep(HWND dialog) {
  for (int i = 0; i < 3; ++i)
    if (!settle(dialog)) return false;
  return true;
}

HWND waitForFileDialog(int timeoutMs) {
  for (int waited = 0;; waited += 20) {
    HWND found = nullptr;
    EnumWindows(findFileDialog, reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    if (waited >= timeoutMs) return nullptr;
    Sleep(20);
  }
}

bool chooseFileInDialog(HWND fileDialog, const std::string& path) {
  // The dialog opens with the focus in its file name field.
  if (!settle(fileDialog) || !typeText(fileDialog, path.c_str())) return false;
  return pressKey(fileDialog, VK_RETURN);
}

int clickWithModifier(HWND dialog, POINT point, WORD modifier) {
  if (!watchInput(dialog)) return -1;
  // A key without effect first brings the dialog to the foreground, so that
  // the focus change cannot drop the key pressed after it.
  if (!pressKey(dialog, VK_SHIFT)) return -1;
  SetCursorPos(point.x, point.y);
  if (!letPointerRest(dialog)) return -1;
  sendInput(modifier, false);
  bool done = settle(dialog);
  const long downs = buttonDowns.load(), ups = buttonUps.load();
  sendInput(0, false);
  sendInput(0, true);
  done = waitAbove(buttonDowns, downs) && waitAbove(buttonUps, ups) && settle(dialog) && done;
  sendInput(modifier, true);
  done = settle(dialog) && done;
  if (!done) return -1;
  return (modifier == VK_CONTROL ? downWithCtrl.load() : downWithAlt.load()) ? 1 : 0;
}

int pressKeyHeld(HWND dialog, WORD key, unsigned modifiers, KeyMoment moment) {
  if (!watchInput(dialog)) return -1;
  if (modifiers && !letPointerRest(dialog)) return -1;
  keyDown[key & 0xFF] = 0;
  keyUp[key & 0xFF] = 0;
  if (!pressKey(dialog, key, modifiers)) return -1;
  int wanted =
      kSeen | (modifiers & MOD_CTRL_KEY ? kCtrl : 0) | (modifiers & MOD_ALT_KEY ? kAlt : 0);
  // Alt without Ctrl makes the system key messages.
  if (modifiers == MOD_ALT_KEY) wanted |= kSystem;
  const bool press = (keyDown[key & 0xFF] & wanted) == wanted;
  const bool release = (keyUp[key & 0xFF] & wanted) == wanted;
  if (moment == KeyMoment::Press) return press ? 1 : 0;
  if (moment == KeyMoment::Release) return release ? 1 : 0;
  return press && release ? 1 : 0;
}

bool typeIntoNameField(HWND nameDialog, const std::string& text, bool clickFirst) {
  HWND edit = GetDlgItem(nameDialog, IDC_NAME_EDIT);
  if (!edit) return false;
  if (clickFirst) {
    spaceClick(controlCenter(nameDialog, IDC_NAME_EDIT));
    if (!clickControl(nameDialog, IDC_NAME_EDIT)) return false;
  }
  // Emptied without modifiers: all of it selected (as the dialog opens)
  // goes with one Delete, otherwise End and a Backspace per character.
  const int length = GetWindowTextLengthA(edit);
  DWORD from = 0, to = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  if (length > 0 && from == 0 && static_cast<int>(to) == length) {
    if (text.empty() && !pressKey(nameDialog, VK_DELETE)) return false;
  } else if (length > 0) {
    if (!pressKey(nameDialog, VK_END)) return false;
    for (int i = 0; i < length; ++i)
      if (!pressKey(nameDialog, VK_BACK)) return false;
  }
  if (!text.empty() && !typeText(nameDialog, text.c_str())) return false;
  return windowText(edit) == text;
}

std::vector<HWND> otherDialogs(HWND except) {
  Collected collected = {except, {}};
  EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&collected));
  return collected.found;
}

void spaceClick(POINT screen) {
  const int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
  const DWORD wait = GetDoubleClickTime() + 50;
  const DWORD since = GetTickCount() - lastClickTime;
  if (std::abs(screen.x - lastClick.x) <= cx && std::abs(screen.y - lastClick.y) <= cy &&
      since < wait)
    Sleep(wait - since);
  lastClick = screen;
  lastClickTime = GetTickCount();
}

bool listItemPoint(HWND dialog, int index, POINT& screen) {
  HWND list = GetDlgItem(dialog, IDC_PATTERN_LIST);
  RECT item, client;
  if (!list || SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(&item)) == LB_ERR)
    return false;
  GetClientRect(list, &client);
  // An item cut at the bottom (the list's height is no multiple of its
  // items') can be clicked in its middle.
  const int middle = (item.top + item.bottom) / 2;
  if (item.top < 0 || middle >= client.bottom - 1) return false;
  screen = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &screen);
  return true;
}

std::string describeFocus(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return "no thread info";
  auto describe = [](HWND window) {
    if (!window) return std::string("none");
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::string(name) + " " + std::to_string(GetDlgCtrlID(window)) + " \"" +
           windowText(window) + "\"";
  };
  return "focus " + describe(info.hwndFocus) + ", active " + describe(info.hwndActive) +
         ", capture " + describe(info.hwndCapture) + ", foreground " +
         describe(GetForegroundWindow());
}

bool scrollListTo(HWND dialog, int index, POINT& screen) {
  HWND list = GetDlgItem(dialog, IDC_PATTERN_LIST);
  for (int tries = 0; tries < 300; ++tries) {
    if (listItemPoint(dialog, index, screen)) return true;
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    if (!GetScrollBarInfo(list, OBJID_VSCROLL, &bar)) return false;
    // The arrows are as tall as the bar is wide (dxyLineButton is the thumb's size).
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    POINT p;
    p.x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    p.y = index < top ? bar.rcScrollBar.top + arrow / 2 : bar.rcScrollBar.bottom - arrow / 2 - 1;
    if (!clickAt(dialog, p)) return false;
  }
  return false;
}

std::string describeListView(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_PATTERN_LIST);
  RECT client;
  GetClientRect(list, &client);
  SCROLLBARINFO bar = {};
  bar.cbSize = sizeof bar;
  const bool hasBar = GetScrollBarInfo(list, OBJID_VSCROLL, &bar);
  char text[256];
  std::snprintf(
      text, sizeof text,
      "%d items from %d, item height %d, client height %ld, scroll bar %s (%ld,%ld)-(%ld,%ld) "
      "state %lx",
      static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)),
      static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)),
      static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)), client.bottom,
      hasBar ? "at" : "missing", bar.rcScrollBar.left, bar.rcScrollBar.top, bar.rcScrollBar.right,
      bar.rcScrollBar.bottom, bar.rgstate[0]);
  return text;
}

std::string describeDropDown(HWND dialog, int comboId) {
  HWND combo = GetDlgItem(dialog, comboId);
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  const RECT box = windowRect(combo);
  const RECT list = windowRect(info.hwndList);
  POINT cursor = {};
  GetCursorPos(&cursor);
  char text[512];
  std::snprintf(text, sizeof text,
                "drop-down (%ld,%ld)-(%ld,%ld) %s, %d items, item %d selected; list "
                "(%ld,%ld)-(%ld,%ld) %s, from item %d, item height %d, item %d current; "
                "pointer at (%ld,%ld), screen %dx%d",
                box.left, box.top, box.right, box.bottom,
                SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) ? "open" : "closed",
                static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)),
                static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)), list.left, list.top,
                list.right, list.bottom, IsWindowVisible(info.hwndList) ? "shown" : "hidden",
                static_cast<int>(SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0)),
                static_cast<int>(SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0)),
                static_cast<int>(SendMessageA(info.hwndList, LB_GETCURSEL, 0, 0)), cursor.x,
                cursor.y, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return text;
}
