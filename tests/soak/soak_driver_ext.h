#ifndef PATCHWERK_TESTS_SOAK_SOAK_DRIVER_EXT_H
#define PATCHWERK_TESTS_SOAK_SOAK_DRIVER_EXT_H
// What the soak needs beyond host/steer_driver.h: waiting until chains of
// posted messages are handled, the open-file dialog, a stroke with Alt held,
// and clicks spaced so that two of them never make a double click.
#include <windows.h>

#include <string>
#include <vector>

// settle() three times: a handler that posts a message which posts another
// (a drop-down command and its refresh) is done afterwards.
bool settleDeep(HWND dialog);

// The system's open-file dialog of this process (it has the file name field).
HWND waitForFileDialog(int timeoutMs);
// Types a path into its file name field and presses Enter.
bool chooseFileInDialog(HWND fileDialog, const std::string& path);

// A click with `modifier` (VK_MENU, VK_CONTROL) held around the press and
// release. 1 when the press came with the key held, 0 when without, -1
// when the input was not handled. Under Wine a pointer motion is followed
// by the display's real key state, which drops a key held by input events:
// so the pointer is brought to the point first and left to rest, and
// nothing moves while the key is down (a stroke of several cells cannot
// hold a modifier this way).
int clickWithModifier(HWND dialog, POINT point, WORD modifier);

// When a key's modifiers count: the dialog reads Ctrl on the press, Alt
// shortcuts on the release, the dialog manager's mnemonics on the press.
enum class KeyMoment { Press, Release, Both };

// pressKey after the pointer has rested. 1 when the modifiers were held at
// `moment`, 0 when not, -1 when the input was not handled.
int pressKeyHeld(HWND dialog, WORD key, unsigned modifiers, KeyMoment moment);

// Makes a name dialog's field hold `text` by typing, without modifier keys
// (End, Backspace, Delete and characters); optionally clicks into the field
// first, as after a refused name, when the focus is on the OK button.
// True when the field then reads `text`.
bool typeIntoNameField(HWND nameDialog, const std::string& text, bool clickFirst);

// Every visible dialog-class window of this process but `except`.
std::vector<HWND> otherDialogs(HWND except);

// Before a click at `screen`: waits out the double-click time when the last
// click was close by, so that the two stay two clicks. Then notes this one.
void spaceClick(POINT screen);

// Which window of the dialog's thread has the focus, and which is active,
// for failure messages.
std::string describeFocus(HWND dialog);

// The screen point in the middle of pattern list item `index`, when it is
// in view; otherwise the list's scroll arrows are clicked until it is.
bool listItemPoint(HWND dialog, int index, POINT& screen);
bool scrollListTo(HWND dialog, int index, POINT& screen);
std::string describeListView(HWND dialog);  // its scroll position, for failure messages
// A drop-down's state and its list's place, for failure messages.
std::string describeDropDown(HWND dialog, int comboId);

#endif
