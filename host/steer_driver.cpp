// The UI driver: real input into the plug-in's dialogs from a second thread,
// read-back through the controls' own messages, screenshots.
#include "host/steer_driver.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/image_io.h"
#include "ui/control_ids.h"

namespace {

//--- the hook on the dialog's thread --------------------------------------------

constexpr WPARAM kMarker = 0x5057;  // wParam of the WM_NULL that settle() posts
// Between two looks for an effect of the input (a move, a release, a marker
// handled): each look costs nothing, and each wait is part of a run's time.
constexpr int kLookMs = 1;

HHOOK hook;
DWORD hookedThread;
std::atomic<long> markersSeen{0};
std::atomic<long> markersPosted{0};
// Input messages retrieved by the dialog's thread, by kind.
std::atomic<long> keyUps{0};
std::atomic<long> buttonUps{0};
std::atomic<long> buttonDowns{0};
std::atomic<long> moves{0};
std::atomic<WPARAM> lastKeyUp{0};
// The window that the last press went to.
std::atomic<HWND> lastDownWindow{nullptr};
// Where the last mouse move was retrieved, packed as y << 16 | x: a move that
// the display reports late must not pass for the one just sent.
std::atomic<long> lastMoveAt{-1};

// The last click that clickAt sent, and when: a drop-down is not clicked
// again on the same spot within the double-click time.
POINT lastClickPoint = {-1000, -1000};
DWORD lastClickTick = 0;

long packPoint(POINT p) { return (static_cast<long>(p.y & 0x7FFF) << 16) | (p.x & 0xFFFF); }

LRESULT CALLBACK getMessageHook(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    switch (m->message) {
      case WM_NULL:
        if (!m->hwnd && m->wParam == kMarker) markersSeen = static_cast<long>(m->lParam);
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        lastKeyUp = m->wParam;
        ++keyUps;
        break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
        ++buttonUps;
        break;
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_NCLBUTTONDBLCLK:
        lastDownWindow = m->hwnd;
        ++buttonDowns;
        break;
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        lastMoveAt = packPoint(m->pt);
        ++moves;
        break;
    }
  }
  return CallNextHookEx(hook, code, removal, lParam);
}

// Until the counter passes `above`; a window that the input closed counts as
// done, since its thread may stop retrieving input once it is gone.
bool waitFor(const std::atomic<long>& counter, long above, int timeoutMs, HWND window = nullptr) {
  for (int waited = 0; counter.load() <= above; waited += kLookMs) {
    if (window && !IsWindow(window)) return true;
    if (waited >= timeoutMs) return false;
    Sleep(kLookMs);
  }
  return true;
}

//--- sending input ----------------------------------------------------------------

void sendKey(WORD key, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

void sendButton(bool up) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in, sizeof in);
}

// Moves the pointer and makes the move an input event of its own.
void movePointer(POINT p) {
  SetCursorPos(p.x, p.y);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &in, sizeof in);
}

}  // namespace
bool settle(HWND window, int timeoutMs);
namespace {

// Input goes to the active window of the foreground thread: wait until that
// is the window steered (a dialog just shown may not be active yet).
void toForeground(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  const DWORD thread = GetWindowThreadProcessId(top, nullptr);
  bool moved = false;
  for (int waited = 0; waited < 2000; waited += 5) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (GetForegroundWindow() == top && GetGUIThreadInfo(thread, &info) && info.hwndActive == top)
      break;
    SetForegroundWindow(top);
    moved = true;
    Sleep(5);
  }
  // The display's focus event follows and sets the key state from the real
  // keyboard, which would drop a modifier pressed before it arrives.
  if (moved) {
    Sleep(150);
    settle(top);
  }
}

// Moves the pointer and waits until the dialog's thread has seen it there, so
// that a press that follows happens at that point and nowhere else.
bool pointerTo(POINT p) {
  movePointer(p);
  const long at = packPoint(p);
  for (int waited = 0; lastMoveAt.load() != at; waited += kLookMs) {
    if (waited >= 5000) return false;
    Sleep(kLookMs);
  }
  return true;
}

//--- finding windows --------------------------------------------------------------

struct Search {
  int kind;  // 0 main dialog, 1 name dialog, 2 message box
  HWND found;
};

bool isDialogClass(HWND window) {
  char name[16];
  return GetClassNameA(window, name, sizeof name) && std::strcmp(name, "#32770") == 0;
}

int dialogKind(HWND window) {
  if (GetDlgItem(window, IDC_GRID)) return 0;
  if (GetDlgItem(window, IDC_NAME_EDIT)) return 1;
  return 2;
}

BOOL CALLBACK visitWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || !isDialogClass(window))
    return TRUE;
  if (dialogKind(window) != search->kind) return TRUE;
  // A dialog that has a modal child of its own is not the one to steer.
  if (!IsWindowEnabled(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND findDialog(int kind) {
  Search search = {kind, nullptr};
  EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND waitForDialog(int kind, int timeoutMs) {
  for (int waited = 0;; waited += 10) {
    if (HWND found = findDialog(kind)) return found;
    if (waited >= timeoutMs) return nullptr;
    Sleep(10);
  }
}

HWND listOfCombo(HWND combo) {
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(combo, &info) ? info.hwndList : nullptr;
}

// Scrolls a list box with clicks on its scroll bar's arrows until `index`
// is among the items shown.
bool scrollIntoView(HWND owner, HWND list, int index) {
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  const int visible = height > 0 ? std::max<int>(1, (client.bottom - client.top) / height) : 1;
  bool dragged = false;
  for (int tries = 0; tries < 300; ++tries) {
    const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    if (index >= top && index < top + visible) return true;
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    if (!GetScrollBarInfo(list, OBJID_VSCROLL, &bar)) return false;
    const int arrow = bar.dxyLineButton > 0 ? bar.dxyLineButton : GetSystemMetrics(SM_CYVSCROLL);
    POINT p;
    p.x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    // Far away, the thumb is dragged there first, as a user would: a click
    // per line would take thousands in a long list.
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    const int track = bar.rcScrollBar.bottom - bar.rcScrollBar.top - 2 * arrow -
                      (bar.xyThumbBottom - bar.xyThumbTop);
    if (!dragged && std::abs(index - top) > 2 * visible && count > visible && track > 0) {
      dragged = true;
      const int wanted = std::max(0, std::min(count - visible, index - visible / 2));
      const POINT from = {p.x, bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
      const POINT to = {p.x, from.y + static_cast<int>(static_cast<long long>(wanted - top) *
                                                       track / (count - visible))};
      // A thumb moved by less than a pixel leaves the list where it was.
      if (to.y != from.y) {
        if (!dragThrough(owner, {from, to})) return false;
        continue;
      }
    }
    // More than a page away, a click in the track beside the thumb scrolls a
    // page; the last lines are clicked one by one.
    const int thumbTop = bar.rcScrollBar.top + bar.xyThumbTop;
    const int thumbBottom = bar.rcScrollBar.top + bar.xyThumbBottom;
    const int above = thumbTop - (bar.rcScrollBar.top + arrow);
    const int below = bar.rcScrollBar.bottom - arrow - thumbBottom;
    const int reach = GetSystemMetrics(SM_CYDOUBLECLK) + 1;
    const int room = index < top ? above : below;
    if (std::abs(index - top) > visible && room > 2 * reach) {
      p.y = index < top ? thumbTop - room / 2 : thumbBottom + room / 2;
      // Two clicks on one spot would be a double click, which pages once:
      // every other one goes a little further along the track.
      if (tries % 2) p.y += index < top ? -reach : reach;
    } else
      p.y = index < top ? bar.rcScrollBar.top + arrow / 2 : bar.rcScrollBar.bottom - arrow / 2 - 1;
    if (!clickAt(owner, p)) return false;
  }
  return false;
}

}  // namespace

HWND findMainDialog() { return findDialog(0); }
HWND waitForMainDialog(int timeoutMs) { return waitForDialog(0, timeoutMs); }
HWND waitForNameDialog(int timeoutMs) { return waitForDialog(1, timeoutMs); }
HWND waitForMessageBox(int timeoutMs) { return waitForDialog(2, timeoutMs); }

bool waitUntilGone(HWND window, int timeoutMs) {
  for (int waited = 0; IsWindow(window) && IsWindowVisible(window); waited += 10) {
    if (waited >= timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

namespace {
struct OtherSearch {
  HWND except[2];
  HWND found;
};
BOOL CALLBACK visitOther(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<OtherSearch*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || window == search->except[0] ||
      window == search->except[1] || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
      !isDialogClass(window))
    return TRUE;
  search->found = window;
  return FALSE;
}
}  // namespace

HWND findOtherDialog(HWND except, HWND alsoExcept) {
  OtherSearch search = {{except, alsoExcept}, nullptr};
  EnumWindows(visitOther, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

//--- input ------------------------------------------------------------------------

bool attachDriver(HWND dialog) {
  if (hook) return true;
  hookedThread = GetWindowThreadProcessId(dialog, nullptr);
  hook = SetWindowsHookExA(WH_GETMESSAGE, getMessageHook, nullptr, hookedThread);
  return hook != nullptr;
}

void detachDriver() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
}

// The marker goes to the thread, not the window, so that it is not lost when
// the input closed the window; a window that is gone has nothing left to handle.
bool settle(HWND window, int timeoutMs) {
  const long marker = ++markersPosted;
  if (!PostThreadMessageA(hookedThread, WM_NULL, kMarker, marker)) return !IsWindow(window);
  for (int waited = 0; markersSeen.load() < marker; waited += kLookMs) {
    if (!IsWindow(window)) return true;
    if (waited >= timeoutMs) return false;
    Sleep(kLookMs);
  }
  return true;
}

POINT controlCenter(HWND dialog, int id) {
  RECT r = windowRect(GetDlgItem(dialog, id));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT controlPoint(HWND dialog, int id, int x, int y) {
  RECT r = windowRect(GetDlgItem(dialog, id));
  return {r.left + x, r.top + y};
}

namespace {
// Two clicks on one spot within the double-click time are a double click,
// which a closed drop-down takes without opening its list (Wine): a choice
// made with the keys leaves the pointer where the next choice clicks.
void waitOutDoubleClick(POINT screen) {
  const DWORD wait = GetDoubleClickTime() + 50;
  const DWORD since = GetTickCount() - lastClickTick;
  if (std::abs(screen.x - lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
      std::abs(screen.y - lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) && since < wait)
    Sleep(wait - since);
}
}  // namespace

// Whether the last press went to a window at the point pressed. A control
// that still held the pointer (Wine's list box, just after a drop-down closed
// over it) takes a press anywhere and does nothing with it.
bool pressLanded(POINT screen) {
  HWND down = lastDownWindow.load();
  RECT r;
  return !down || !IsWindow(down) || !GetWindowRect(down, &r) || PtInRect(&r, screen);
}

bool clickAt(HWND window, POINT screen) {
  // A click whose release the window's thread never sees went to a window of
  // the display that was just closing (a modal one before it), and one whose
  // press went to a window elsewhere was taken by a control that held the
  // pointer: either is given once more, after the double-click time, as a
  // user would click again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) waitOutDoubleClick(screen);
    toForeground(window);
    if (!pointerTo(screen)) return false;
    const long ups = buttonUps.load();
    lastDownWindow = nullptr;
    sendButton(false);
    sendButton(true);
    lastClickPoint = screen;
    lastClickTick = GetTickCount();
    if (!waitFor(buttonUps, ups, 5000, window)) continue;
    if (!IsWindow(window) || pressLanded(screen)) return settle(window);
  }
  return false;
}

bool doubleClickAt(HWND window, POINT screen) {
  toForeground(window);
  if (!pointerTo(screen)) return false;
  // The second press is the double click; what it opens (a rename dialog)
  // may take the last release for itself.
  const long downs = buttonDowns.load();
  for (int i = 0; i < 2; ++i) {
    sendButton(false);
    sendButton(true);
  }
  return waitFor(buttonDowns, downs + 1, 5000, window) && settle(window);
}

bool clickControl(HWND dialog, int id) { return clickAt(dialog, controlCenter(dialog, id)); }

namespace {
HWND visibleMenuWindow() {
  HWND menu = FindWindowA("#32768", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}
}  // namespace

HWND openContextMenu(HWND dialog, int id, int timeoutMs) {
  toForeground(dialog);
  if (!pointerTo(controlCenter(dialog, id))) return nullptr;
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, in, sizeof in[0]);
  // The menu runs a loop of its own on the dialog's thread: wait for its window.
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (HWND menu = visibleMenuWindow()) return menu;
    Sleep(10);
  }
  return nullptr;
}

bool menuItemChecked(HWND menuWindow, int position) {
  HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  return menu && (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED);
}

bool closeMenu(HWND menuWindow, int position, int timeoutMs) {
  HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  RECT item = {};
  if (position >= 0) {
    // The item is clicked, as a user would; the menu's loop reads the
    // pointer wherever the display's focus is.
    if (!menu || !GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &item)) return false;
    movePointer({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    sendButton(false);
    sendButton(true);
  } else {
    // The loop reads every message of its thread: a posted Escape leaves it.
    PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (!IsWindow(menuWindow) || !IsWindowVisible(menuWindow)) return true;
    Sleep(10);
  }
  return false;
}

bool dragThrough(HWND window, const std::vector<POINT>& points) {
  if (points.empty()) return false;
  toForeground(window);
  if (!pointerTo(points.front())) return false;
  const long downs = buttonDowns.load();
  sendButton(false);
  if (!waitFor(buttonDowns, downs, 5000) || !settle(window)) return false;
  for (size_t i = 1; i < points.size(); ++i)
    if (!pointerTo(points[i]) || !settle(window)) return false;
  const long ups = buttonUps.load();
  sendButton(true);
  return waitFor(buttonUps, ups, 5000, window) && settle(window);
}

// Under Wine a modifier pressed right after mouse input can be lost to the
// display's late events (seen with Ctrl+Z straight after a stroke); a short
// quiet time before it avoids that.
void quietBeforeModifier(HWND window) {
  Sleep(250);
  settle(window);
}

namespace {
const struct {
  unsigned modifier;
  WORD key;
} kModifierKeys[] = {{MOD_CTRL_KEY, VK_CONTROL}, {MOD_SHIFT_KEY, VK_SHIFT}, {MOD_ALT_KEY, VK_MENU}};

void pressModifiers(HWND window, unsigned modifiers) {
  if (modifiers) quietBeforeModifier(window);
  for (const auto& m : kModifierKeys)
    if (modifiers & m.modifier) sendKey(m.key, false);
}

// Releases them in reverse order once the input they went with was handled.
bool releaseModifiers(HWND window, unsigned modifiers, bool handled) {
  for (int i = 2; i >= 0; --i)
    if (modifiers & kModifierKeys[i].modifier) sendKey(kModifierKeys[i].key, true);
  if (modifiers) {
    Sleep(20);
    handled = settle(window) && handled;
  }
  return handled;
}
}  // namespace

bool pressKey(HWND window, WORD key, unsigned modifiers) {
  toForeground(window);
  pressModifiers(window, modifiers);
  const long ups = keyUps.load();
  sendKey(key, false);
  sendKey(key, true);
  // The modifiers stay down until the key's release was handled.
  const bool handled = waitFor(keyUps, ups, 5000, window) && settle(window);
  return releaseModifiers(window, modifiers, handled);
}

bool clickControlWith(HWND dialog, int id, unsigned modifiers) {
  // The pointer goes there first: Wine takes the modifiers' state from the
  // display's pointer events, so a move after the modifiers would drop them.
  const POINT target = controlCenter(dialog, id);
  if (!moveTo(dialog, target)) return false;
  pressModifiers(dialog, modifiers);
  const long ups = buttonUps.load();
  sendButton(false);
  sendButton(true);
  const bool handled = waitFor(buttonUps, ups, 5000, dialog) && settle(dialog);
  return releaseModifiers(dialog, modifiers, handled);
}

bool holdKey(HWND window, WORD key, bool down) {
  toForeground(window);
  if (down) quietBeforeModifier(window);
  sendKey(key, !down);
  Sleep(50);
  return settle(window);
}

bool holdButton(HWND window, bool down) {
  toForeground(window);
  std::atomic<long>& counter = down ? buttonDowns : buttonUps;
  const long before = counter.load();
  sendButton(!down);
  return waitFor(counter, before, 5000, window) && settle(window);
}

bool moveTo(HWND window, POINT screen) {
  toForeground(window);
  return pointerTo(screen) && settle(window);
}

// The display takes the cursor a little after the dialog set it: the same
// answer for 100 ms counts.
HCURSOR currentCursor() {
  HCURSOR last = nullptr;
  int same = 0;
  for (int waited = 0; waited < 2000 && same < 10; waited += 10) {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    const HCURSOR now = GetCursorInfo(&info) ? info.hCursor : nullptr;
    same = now == last ? same + 1 : 0;
    last = now;
    Sleep(10);
  }
  return last;
}

bool typeText(HWND window, const char* text) {
  toForeground(window);
  wchar_t wide[512];
  const int n = MultiByteToWideChar(1252, 0, text, -1, wide, 512);
  for (int i = 0; i + 1 < n; ++i) {
    INPUT in[2] = {};
    for (int k = 0; k < 2; ++k) {
      in[k].type = INPUT_KEYBOARD;
      in[k].ki.wScan = wide[i];
      in[k].ki.dwFlags = KEYEVENTF_UNICODE | (k ? KEYEVENTF_KEYUP : 0);
    }
    const long ups = keyUps.load();
    SendInput(2, in, sizeof in[0]);
    if (!waitFor(keyUps, ups, 5000)) return false;
  }
  return settle(window);
}

bool enterName(HWND nameDialog, const char* text) {
  HWND edit = GetDlgItem(nameDialog, IDC_NAME_EDIT);
  if (!edit) return false;
  // The dialog opens with its whole text selected; a click would drop that.
  if (GetFocus() != edit && !settle(nameDialog)) return false;
  if (!pressKey(nameDialog, VK_END) || !pressKey(nameDialog, VK_HOME, MOD_NONE_KEY)) return false;
  // Select everything from Home to End, then type over it.
  sendKey(VK_SHIFT, false);
  const long ups = keyUps.load();
  sendKey(VK_END, false);
  sendKey(VK_END, true);
  const bool selected = waitFor(keyUps, ups, 5000) && settle(nameDialog);
  sendKey(VK_SHIFT, true);
  if (!selected || !settle(nameDialog)) return false;
  if (!pressKey(nameDialog, VK_DELETE)) return false;
  if (*text && !typeText(nameDialog, text)) return false;
  return pressButton(nameDialog, IDOK);
}

bool pressButton(HWND dialog, int buttonId) {
  // A click that the window never got (the display's events can arrive late
  // on a loaded machine) is given again while the window is still there, once
  // the double-click time is over; a window that is gone took the last one.
  // A message box that took the click goes away (every button of one closes
  // it); one still there after a while did not take it.
  const bool box = isDialogClass(dialog) && dialogKind(dialog) == 2;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!GetDlgItem(dialog, buttonId)) return attempt > 0;
    const POINT center = controlCenter(dialog, buttonId);
    waitOutDoubleClick(center);
    if (clickAt(dialog, center) && (!box || waitUntilGone(dialog, 3000))) return true;
  }
  return false;
}

bool pressButtonSurely(HWND dialog, int buttonId, int timeoutMs) {
  HWND button = GetDlgItem(dialog, buttonId);
  if (!button) return false;
  // A window of another thread than the hooked one takes no waited input.
  if (GetWindowThreadProcessId(dialog, nullptr) == hookedThread && hook) {
    clickControl(dialog, buttonId);
    if (waitUntilGone(dialog, timeoutMs)) return true;
  }
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  return waitUntilGone(dialog, timeoutMs);
}

bool chooseComboItem(HWND dialog, int comboId, int index) {
  HWND combo = GetDlgItem(dialog, comboId);
  HWND list = listOfCombo(combo);
  if (!combo || !list) return false;
  // A click the drop-down never got (the display's events can come late on a
  // loaded machine) is given again, after the double-click time, as a user
  // would click again on a list that did not open.
  for (int attempt = 0; attempt < 2 && !IsWindowVisible(list); ++attempt) {
    waitOutDoubleClick(controlCenter(dialog, comboId));
    if (!clickControl(dialog, comboId)) return false;
  }
  if (!IsWindowVisible(list)) return false;
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  const int visible = height > 0 ? (client.bottom - client.top) / height : 0;
  const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  if (index >= top && index < top + visible) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    // The choice is made once the list has closed; a click that comes while
    // it is still open would only close it.
    return clickAt(dialog, p) && waitUntilGone(list, 5000);
  }
  // Out of view in the opened list: walk there with the keys, as a user may.
  const int current = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  int at = current < 0 ? 0 : current;
  if (current < 0 && !pressKey(dialog, VK_DOWN)) return false;
  for (; at < index; ++at)
    if (!pressKey(dialog, VK_DOWN)) return false;
  for (; at > index; --at)
    if (!pressKey(dialog, VK_UP)) return false;
  return pressKey(dialog, VK_RETURN) && waitUntilGone(list, 5000);
}

int droppedVisibleItems(HWND dialog, int comboId) {
  HWND combo = GetDlgItem(dialog, comboId);
  HWND list = listOfCombo(combo);
  if (!list) return -1;
  waitOutDoubleClick(controlCenter(dialog, comboId));
  if (!clickControl(dialog, comboId) || !IsWindowVisible(list)) return -1;
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  pressKey(dialog, VK_ESCAPE);
  return height > 0 ? (client.bottom - client.top + height / 2) / height : -1;
}

bool clickListItem(HWND dialog, int listId, int index, bool ctrl) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list || !scrollIntoView(dialog, list, index)) return false;
  RECT item;
  if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item)) == LB_ERR)
    return false;
  POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  if (!ctrl) return clickAt(dialog, p);
  toForeground(dialog);
  sendKey(VK_CONTROL, false);
  const bool clicked = clickAt(dialog, p);
  sendKey(VK_CONTROL, true);
  return settle(dialog) && clicked;
}

//--- read-back --------------------------------------------------------------------

ListView readList(HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  ListView view = {};
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = {};
    const int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, i, 0));
    if (length >= 0 && length < static_cast<int>(sizeof text))
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    view.items.push_back({text, SendMessageA(list, LB_GETSEL, i, 0) > 0});
  }
  view.caret = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  view.top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  view.itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  return view;
}

ComboView readCombo(HWND dialog, int comboId) {
  HWND combo = GetDlgItem(dialog, comboId);
  ComboView view = {};
  const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = {};
    const int length = static_cast<int>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0));
    if (length >= 0 && length < static_cast<int>(sizeof text))
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    view.items.push_back(text);
  }
  view.selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  return view;
}

int findComboItem(HWND dialog, int comboId, const std::string& text) {
  const ComboView view = readCombo(dialog, comboId);
  for (size_t i = 0; i < view.items.size(); ++i)
    if (view.items[i] == text) return static_cast<int>(i);
  return -1;
}

// The list's own search, one call, instead of reading every item (three
// calls into the dialog's thread each: most of a minute at 50,000). It
// ignores case, so each item it finds is read back, and the search goes on
// after one that differs.
int findListItem(HWND dialog, int listId, const std::string& text) {
  HWND list = GetDlgItem(dialog, listId);
  int after = -1;
  for (;;) {
    const int i =
        static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(after),
                                      reinterpret_cast<LPARAM>(text.c_str())));
    if (i == LB_ERR || i <= after) return -1;  // none, or the search came round again
    const int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, i, 0));
    if (length == static_cast<int>(text.size())) {
      std::string found(static_cast<size_t>(length) + 1, '\0');
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&found[0]));
      found.resize(static_cast<size_t>(length));
      if (found == text) return i;
    }
    after = i;
  }
}

int checkedRadio(HWND dialog, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  return 0;
}

RECT windowRect(HWND window) {
  RECT r = {0, 0, 0, 0};
  if (window) GetWindowRect(window, &r);
  return r;
}

std::string windowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string messageBoxText(HWND box) {
  // The longest static text: the icon is a static without text.
  std::string best;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16];
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") != 0) continue;
    const std::string text = windowText(child);
    if (text.size() > best.size()) best = text;
  }
  return best;
}

//--- screenshots --------------------------------------------------------------------

// Every visible child, from the bottom of the z-order up, printed into an
// image of its own (controls clip their drawing to their own client area in
// device coordinates) and copied into its place; owner-drawn controls draw
// through WM_DRAWITEM as on the screen.
void printChildren(HWND parent, const RECT& origin, HDC dc) {
  HWND child = GetWindow(parent, GW_CHILD);
  if (!child) return;
  for (child = GetWindow(child, GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV)) {
    if (!IsWindowVisible(child)) continue;
    const RECT r = windowRect(child);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) continue;
    HDC own = CreateCompatibleDC(dc);
    HBITMAP image = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(own, image);
    BitBlt(own, 0, 0, w, h, dc, r.left - origin.left, r.top - origin.top, SRCCOPY);
    SendMessageA(child, WM_PRINT, reinterpret_cast<WPARAM>(own), PRF_NONCLIENT | PRF_ERASEBKGND);
    SendMessageA(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own), PRF_CLIENT);
    BitBlt(dc, r.left - origin.left, r.top - origin.top, w, h, own, 0, 0, SRCCOPY);
    SelectObject(own, old);
    DeleteObject(image);
    DeleteDC(own);
    printChildren(child, origin, dc);
  }
}

namespace {
// The client area in screen coordinates: what a screenshot holds.
RECT clientArea(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}
}  // namespace

bool captureWindow(HWND window, Screenshot& shot) {
  const RECT r = clientArea(window);
  shot.width = r.right - r.left;
  shot.height = r.bottom - r.top;
  if (shot.width <= 0 || shot.height <= 0) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!bitmap || !memory) {
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return false;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Pending paints first (they come after every posted message). Wine's
  // PrintWindow draws the window without its children, and its screen DC
  // holds no other window's pixels, so each child prints itself on top.
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const bool ok = PrintWindow(window, memory, PW_CLIENTONLY) != 0;
  printChildren(window, r, memory);
  GdiFlush();
  const auto* source = static_cast<const uint32_t*>(bits);
  shot.pixels.assign(source, source + static_cast<size_t>(shot.width) * shot.height);
  for (uint32_t& p : shot.pixels) p &= 0x00FFFFFF;
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return ok;
}

uint32_t controlPixel(const Screenshot& shot, HWND dialog, int id, int x, int y) {
  const RECT outer = clientArea(dialog);
  const RECT control = windowRect(GetDlgItem(dialog, id));
  const int px = control.left - outer.left + x;
  const int py = control.top - outer.top + y;
  if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return 0xFFFFFFFF;
  return shot.at(px, py);
}

bool savePng(const Screenshot& shot, const std::string& path) {
  Image image;
  image.width = shot.width;
  image.height = shot.height;
  image.planes = 3;
  image.pixels.resize(static_cast<size_t>(image.stride()) * image.height);
  uint8_t* out = image.pixels.data();
  for (uint32_t p : shot.pixels) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
  }
  std::string error;
  return saveImage(path, image, error);
}
