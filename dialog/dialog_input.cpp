// Keys, mouse and cursor of the main dialog. The grid and the colour table are
// disabled controls, so their mouse input arrives here as the dialog's own;
// positions are those of the current message (GetMessagePos), hit-tested
// against the controls' screen rectangles.
#include "dialog/dialog_input.h"

#include "colour/colour_table.h"
#include "colour/palette_view.h"
#include "dialog/main_dialog.h"
#include "dialog/win32_port.h"
#include "patterns/editor.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_record.h"
#include "shell/pattern_clipboard.h"
#include "shell/win32/plugin_blocks.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

// 1 from a left-button press in the dialog until its release (or until the
// dialog loses the mouse capture it takes for the stroke).
bool mouseDown;
// Whether the current stroke has taken its undo point: at its first cell,
// also when it entered the grid from outside.
bool strokeUndoTaken;

POINT messagePoint() {
  const DWORD packed = GetMessagePos();
  return {static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

// The control's screen rectangle, right and bottom edges excluded.
bool inControl(HWND window, int id, POINT p, RECT& area) {
  HWND control = GetDlgItem(window, id);
  return control && GetWindowRect(control, &area) && PtInRect(&area, p);
}

void postCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool isLetter(WPARAM key, char upper) { return key == WPARAM(upper) || key == WPARAM(upper + 32); }

// A control that the dialog manager presses for its mnemonic: a button of
// any kind but the group box. A drop-down's text or a static's is no caption
// that presses anything.
bool isPressableButton(HWND control) {
  char name[16];
  if (!GetClassNameA(control, name, sizeof name) || lstrcmpiA(name, "Button") != 0) return false;
  return (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
}

// Whether the dialog manager has pressed a button for Alt+letter already: a
// visible, enabled button whose caption marks the letter with '&' (as
// "&Füllen", "&Neu", "&G"). Posting the command again would run it twice.
bool pressedByMnemonic(HWND window, WPARAM key) {
  const char upper = static_cast<char>(key >= 'a' && key <= 'z' ? key - 32 : key);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child) || !isPressableButton(child)) continue;
    char caption[64];
    const int n = GetWindowTextA(child, caption, sizeof caption);
    for (int i = 0; i + 1 < n; ++i) {
      if (caption[i] != '&') continue;
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      const char c = caption[i + 1];
      if ((c >= 'a' && c <= 'z' ? c - 32 : c) == upper) return true;
    }
  }
  return false;
}

// The shortcut of a button: its command, unless its mnemonic pressed it.
void postShortcut(HWND window, WPARAM key, int id) {
  if (!pressedByMnemonic(window, key)) postCommand(window, id);
}

void endStroke(HWND window) {
  if (mouseDown) invalidateEditor(window);
  mouseDown = false;
}

}  // namespace

//--- repaints ---------------------------------------------------------------------

void invalidateDialogControl(HWND window, int id) {
  Win32Port port(window);
  invalidateControl(port, id);
}

void invalidateEditor(HWND window) {
  Win32Port port(window);
  invalidateControl(port, IDC_GRID);
  invalidateControl(port, IDC_PATTERN_SWATCH);
  invalidateControl(port, IDC_PATTERN_LIST);
}

void invalidateTools(HWND window) {
  Win32Port port(window);
  invalidateControl(port, IDC_TOOL_PENCIL);
  invalidateControl(port, IDC_TOOL_DROPPER);
  invalidateControl(port, IDC_TOOL_ERASER);
}

//--- keys -------------------------------------------------------------------------

BOOL onKeyDown(HWND window, EditorState& state, WPARAM key) {
  Win32Port port(window);
  const bool ctrl = port.isCtrlDown();
  if (key == VK_BACK || key == VK_DELETE) {
    deleteSelectedPatterns(port, state);
  } else if (isLetter(key, 'C')) {
    if (ctrl && state.patternCount > 0) {
      copyToClipboards(port, state);
      invalidateControl(port, IDC_PATTERN_LIST);
    }
    // With Ctrl held the platform reports Alt+C as a plain key, never as
    // WM_SYSKEYUP: Ctrl+Alt+C copies, then leaves as "Abbrechen".
    if (ctrl && port.isAltDown()) postCommand(window, IDCANCEL);
  } else if (isLetter(key, 'X')) {
    if (ctrl && state.patternCount > 0) cutToClipboards(port, state);
  } else if (isLetter(key, 'V')) {
    if (ctrl) pasteFromClipboards(port, state);
  } else if (isLetter(key, 'Z')) {
    if (ctrl && state.patternCount > 0) undoEdit(port, state);
  }
  return TRUE;
}

// A key released while Alt is involved: the shortcuts of the buttons.
BOOL onSysKeyUp(HWND window, EditorState& state, WPARAM key) {
  Win32Port port(window);
  const bool alt = port.isAltDown();
  if (key == VK_MENU) {
    PostMessageA(window, WM_SETCURSOR, 0, 0);  // the cursor follows the Alt key
  } else if (key == VK_BACK || key == VK_DELETE) {
    deleteSelectedPatterns(port, state);
  } else if (isLetter(key, 'F')) {
    if (alt) postShortcut(window, key, IDOK);
  } else if (isLetter(key, 'C')) {
    if (port.isCtrlDown()) copyToClipboards(port, state);
    if (alt) postShortcut(window, key, IDCANCEL);
  } else if (isLetter(key, 'V')) {
    if (port.isCtrlDown()) pasteFromClipboards(port, state);
  } else if (isLetter(key, 'R')) {
    if (alt) postShortcut(window, key, IDC_RENAME);
  } else if (isLetter(key, 'N')) {
    if (alt) postShortcut(window, key, IDC_NEW);
  } else if (isLetter(key, 'G')) {
    if (alt) postShortcut(window, key, IDC_GENERATE);
  }
  return TRUE;
}

//--- mouse ------------------------------------------------------------------------

BOOL onMouse(HWND window, EditorState& state, UINT message) {
  if (message == WM_LBUTTONUP) {
    endStroke(window);
    ReleaseCapture();  // its WM_CAPTURECHANGED finds the stroke ended
    return TRUE;
  }
  if (message == WM_MOUSEMOVE && !mouseDown) return TRUE;
  // The stroke's capture keeps WM_SETCURSOR away: the cursor is set here, from
  // the place under the pointer, as it would be without the capture.
  if (message == WM_MOUSEMOVE && GetCapture() == window) onSetCursor(window, state);
  if (message == WM_LBUTTONDOWN) {
    // A release outside the dialog still ends the stroke.
    SetCapture(window);
    strokeUndoTaken = false;
  }
  mouseDown = true;

  const POINT p = messagePoint();
  RECT area;
  Win32Port port(window);
  if (inControl(window, IDC_GRID, p, area)) {
    if (!strokeUndoTaken) {
      copyGrid(state.workGrid, state.undoGrid);  // the undo point of the stroke
      strokeUndoTaken = true;
    }
    if (paintAt(port, state, static_cast<int16_t>(p.y - area.top),
                static_cast<int16_t>(p.x - area.left))) {
      POINT c = p;
      ScreenToClient(window, &c);
      const int d = state.gridCellSize;
      const RECT around = {c.x - d, c.y - d, c.x + d, c.y + d};
      InvalidateRect(window, &around, TRUE);
    }
  } else if (message == WM_MOUSEMOVE) {
    // outside the grid a drag does nothing
  } else if (inControl(window, IDC_COLOR_TABLE, p, area)) {
    selectColorAt(port, state, static_cast<int16_t>(p.y - area.top),
                  static_cast<int16_t>(p.x - area.left));
    SetFocus(window);
  }
  return TRUE;
}

void onCaptureChanged(HWND window, EditorState& state, HWND newCapture) {
  if (newCapture != window) endStroke(window);
}

//--- cursor -----------------------------------------------------------------------

int toolCursor(int controlId, int tool) {
  Win32Port port(nullptr);
  const bool alt = port.isAltDown();
  if (tool == TOOL_DROPPER) return alt ? TOOL_PENCIL : TOOL_DROPPER;
  if (tool == TOOL_ERASER) return alt ? TOOL_PENCIL : TOOL_ERASER;
  return alt ? TOOL_DROPPER : TOOL_PENCIL;
}

void setToolCursor(InstanceBlock* instance, int controlId, int tool) {
  const HCURSOR cursors[] = {instance->pencilCursor, instance->dropperCursor,
                             instance->eraserCursor};
  SetCursor(cursors[toolCursor(controlId, tool)]);
}

BOOL onSetCursor(HWND window, EditorState& state) {
  // The pointer's own position: WM_SETCURSOR is sent while a mouse message is
  // being fetched, before that message's position is the current one (Wine),
  // and the posted ones of the Alt key carry no position of their own.
  POINT p;
  if (!GetCursorPos(&p)) p = messagePoint();
  RECT area;
  if (inControl(window, IDC_GRID, p, area))
    setToolCursor(runInstance, IDC_GRID, state.tool);
  else if (inControl(window, IDC_COLOR_TABLE, p, area))
    SetCursor(runInstance->dropperCursor);
  else
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return TRUE;
}
