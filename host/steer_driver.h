#ifndef PATCHWERK_HOST_STEER_DRIVER_H
#define PATCHWERK_HOST_STEER_DRIVER_H
// Steers the plug-in's dialogs as a user would, from a second thread of the
// process that shows them, and reads back what they show.
//
// Input is real: the pointer is moved onto a control and the button pressed
// with SendInput, keys are typed with SendInput, after the dialog was brought
// to the foreground. Every input call waits until the dialog's thread has
// handled the input (a message hook on that thread sees it retrieve a marker
// posted behind the input), so modifier keys are still held while the
// handler asks for them. Every wait has a time limit; false means it ran out.
//
// Read-back is by the controls' own messages (list items, drop-down items,
// radio buttons), window rectangles, and screenshots (a copy of the window's
// surface), which can be saved as PNG through GDI+.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

//--- finding windows ------------------------------------------------------------

// A visible top-level dialog of this process: the main dialog (it has the
// grid), a name dialog (it has the name field), or a message box (anything
// else of the dialog class, with a text).
HWND findMainDialog();
HWND waitForMainDialog(int timeoutMs);
HWND waitForNameDialog(int timeoutMs);
HWND waitForMessageBox(int timeoutMs);
bool waitUntilGone(HWND window, int timeoutMs);
// Any other visible, enabled dialog-class window of this process (a message
// box, a name dialog, a common dialog): one that is not `except` and not
// `alsoExcept`; 0 when there is none.
HWND findOtherDialog(HWND except, HWND alsoExcept = nullptr);

//--- input ----------------------------------------------------------------------

// Hooks the thread of `dialog` so that input can be waited for. Call once per
// dialog thread before the first input; detach when done.
bool attachDriver(HWND dialog);
void detachDriver();

// Waits until the hooked thread has handled everything queued so far.
bool settle(HWND window, int timeoutMs = 5000);

// Center of a control in screen coordinates.
POINT controlCenter(HWND dialog, int id);
// A point given relative to a control's top-left corner, in screen coordinates.
POINT controlPoint(HWND dialog, int id, int x, int y);

bool clickAt(HWND window, POINT screen);
bool doubleClickAt(HWND window, POINT screen);
bool clickControl(HWND dialog, int id);
// Opens a control's context menu with a right click and waits for the menu;
// the menu's window, or 0 when none came up.
HWND openContextMenu(HWND dialog, int id, int timeoutMs = 5000);
// Whether item `position` of an open menu is checked.
bool menuItemChecked(HWND menuWindow, int position);
// Clicks item `position` of an open menu, or leaves it without a choice
// when position is -1, and waits until the menu has gone.
bool closeMenu(HWND menuWindow, int position, int timeoutMs = 5000);
// A stroke: press at the first point, drag through the others, release at the last.
bool dragThrough(HWND window, const std::vector<POINT>& points);

enum Modifier : unsigned { MOD_NONE_KEY = 0, MOD_CTRL_KEY = 1, MOD_ALT_KEY = 2, MOD_SHIFT_KEY = 4 };
// Clicks a control with the modifiers held until the click was handled.
bool clickControlWith(HWND dialog, int id, unsigned modifiers);
// Presses and releases `key` with the modifiers held until it was handled.
bool pressKey(HWND window, WORD key, unsigned modifiers = MOD_NONE_KEY);
// Presses or releases one key and leaves it so (a modifier held over
// several steps); waits until the dialog has handled it.
bool holdKey(HWND window, WORD key, bool down);
// Presses or releases the left button where the pointer is and leaves it so
// (a stroke whose steps are checked one by one); waits until it was handled.
bool holdButton(HWND window, bool down);
// Moves the pointer to a point and waits until the dialog has seen it there.
bool moveTo(HWND window, POINT screen);
// The cursor shown now.
HCURSOR currentCursor();
// Types text (Windows-1252) into the focused control.
bool typeText(HWND window, const char* text);

// A name dialog: replaces the selected text by `text`, then presses OK.
bool enterName(HWND nameDialog, const char* text);
// Presses a button of a dialog or message box (IDOK, IDCANCEL, IDYES, IDNO).
bool pressButton(HWND dialog, int buttonId);
// Presses the button with real input and, when the window is still there
// after a while, sends the button's command as its click would. True when
// the window has gone.
bool pressButtonSurely(HWND dialog, int buttonId, int timeoutMs = 2000);

// Opens a drop-down by a click and chooses item `index` by a click on it (the
// list's scroll arrows first bring it into view).
bool chooseComboItem(HWND dialog, int comboId, int index);
// Opens a drop-down, measures how many items its list shows, and closes it
// with Escape.
int droppedVisibleItems(HWND dialog, int comboId);
// Clicks pattern list item `index` (scrolling it into view first), optionally
// with Ctrl held to add it to the selection.
bool clickListItem(HWND dialog, int listId, int index, bool ctrl = false);

//--- read-back ------------------------------------------------------------------

struct ListItem {
  std::string text;
  bool selected;
};
struct ListView {
  std::vector<ListItem> items;
  int caret;  // LB_GETCURSEL: the item with the focus rectangle
  int top;
  int itemHeight;
};
ListView readList(HWND dialog, int listId);

struct ComboView {
  std::vector<std::string> items;
  int selected;
};
ComboView readCombo(HWND dialog, int comboId);
int findComboItem(HWND dialog, int comboId, const std::string& text);  // exact, or -1
int findListItem(HWND dialog, int listId, const std::string& text);    // exact, or -1

// The checked radio among ids first..last, or 0.
int checkedRadio(HWND dialog, int first, int last);
RECT windowRect(HWND window);
std::string windowText(HWND window);
// The text of a message box.
std::string messageBoxText(HWND box);

//--- screenshots ----------------------------------------------------------------

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top down
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The client area; pixel 0, 0 is its top-left corner.
bool captureWindow(HWND window, Screenshot& shot);
// The pixel at a point relative to control `id`'s top-left corner.
uint32_t controlPixel(const Screenshot& shot, HWND dialog, int id, int x, int y);
// Through the host's image files (startImageIo must have run); path in UTF-8.
bool savePng(const Screenshot& shot, const std::string& path);

#endif
