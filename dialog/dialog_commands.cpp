// WM_COMMAND of the main dialog: the buttons, the size radios, the pattern
// list's notifications, the two drop-downs and the host's colour picker.
// Almost every command ends by giving the focus back to the dialog window, so
// that the shortcuts keep reaching its procedure.
#include "dialog/dialog_commands.h"

#include "collections/collection_commands.h"
#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "dialog/dialog_input.h"
#include "dialog/main_dialog.h"
#include "dialog/win32_port.h"
#include "patterns/editor.h"
#include "patterns/generate.h"
#include "patterns/pattern_list.h"
#include "shell/gradient_fill.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

int sizePressed = 0;  // the size radio pressed last in this dialog run; 0 none
}  // namespace

bool askHostColor(int16_t* rgb) { return runHost.pickColor && runHost.pickColor(rgb); }

void forgetPressedSize() { sizePressed = 0; }

namespace {

// Shows up to 15 items of an opened drop-down, at least one.
void sizeDropDown(HWND window, int comboId) {
  HWND combo = GetDlgItem(window, comboId);
  int k = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  if (k > 15) k = 15;
  if (k < 1) k = 1;
  const int h = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  RECT r;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(combo, r.left, r.top, r.right - r.left, (k + 2) * h, TRUE);
}

void pickTargetColor(HWND window, EditorState& state) {
  askHostColor(state.targetColor);
  invalidateDialogControl(window, IDC_RGB_SWATCH);
  SetFocus(window);
}

// The size of the checked size radio; the current size when none is checked.
int checkedSize(HWND window, const EditorState& state) {
  for (int id = IDC_SIZE_2X2; id <= IDC_SIZE_8X8; ++id)
    if (IsDlgButtonChecked(window, id) == BST_CHECKED) return id - 1;
  return state.currentSize;
}

void onSizeRadio(HWND window, EditorState& state, int id) {
  const int size = id - 1;
  sizePressed = size;
  if (size != state.currentSize) {
    CheckRadioButton(window, IDC_SIZE_2X2, IDC_SIZE_8X8, id);
    state.currentSize = size;
    Win32Port port(window);
    resizePattern(port, state, size, true);
    invalidateEditor(window);
  }
}

void onPatternListNotification(HWND window, EditorState& state, int notification) {
  Win32Port port(window);
  if (notification == LBN_DBLCLK) {
    if (state.expanded) {
      renameSelectedPattern(port, state);
    } else {
      setExpanded(window, state, TOGGLE);
      invalidateDialogControl(window, IDC_EXPAND);
    }
  } else if (notification == LBN_SELCHANGE) {
    if (listCurrentItem(port) >= 0) {
      loadSelectedPattern(port, state, true);
      checkSizeRadio(&state, port);
      invalidateControl(port, IDC_GRID);
      invalidateControl(port, IDC_PATTERN_SWATCH);
    }
  } else if (notification != 0) {
    return;
  }
  SetFocus(window);
}

void onComboNotification(HWND window, EditorState& state, int id, int notification) {
  if (notification == CBN_DROPDOWN) {
    sizeDropDown(window, id);
  } else if (notification == CBN_SELENDOK) {
    Win32Port port(window);
    if (id == IDC_COLLECTION_COMBO) {
      onCollectionComboChange(port, state);  // posts the focus back itself
    } else {
      onColorTableComboChange(port, state);
      // The keys must reach the dialog again, also after the open-file dialog.
      SetFocus(window);
    }
  } else if (notification == CBN_SELENDCANCEL) {
    PostMessageA(window, MSG_RESTORE_FOCUS, 0, 0);
  }
}

}  // namespace

int gradientSize(HWND window, const EditorState& state) {
  return sizePressed ? checkedSize(window, state) : kDefaultRampSize;
}

BOOL onDialogCommand(HWND window, EditorState& state, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int notification = HIWORD(wParam);
  if (id == IDC_PATTERN_LIST) {
    onPatternListNotification(window, state, notification);
    return TRUE;
  }
  if (id == IDC_COLLECTION_COMBO || id == IDC_COLORTABLE_COMBO) {
    onComboNotification(window, state, id, notification);
    return TRUE;
  }
  if (notification != 0) return TRUE;
  if (id >= IDC_SIZE_2X2 && id <= IDC_SIZE_8X8) {
    onSizeRadio(window, state, id);
    SetFocus(window);
    return TRUE;
  }
  Win32Port port(window);
  switch (id) {
    case IDOK:
      // With Shift (a click or Shift+Alt+F): a gradient, top to bottom with
      // Ctrl as well.
      if (port.isShiftDown())
        closeWithGradient(window, state, port.isCtrlDown());
      else
        closeWithFill(window, state);
      return TRUE;
    case IDCANCEL:
      closeWithCancel(window, state);
      return TRUE;
    case IDC_RENAME:
      renameSelectedPattern(port, state);
      break;
    case IDC_NEW:
      newPattern(port, state);
      loadSelectedPattern(port, state, true);
      break;
    case IDC_RGB_SWATCH:
      pickTargetColor(window, state);
      return FALSE;
    case IDC_GENERATE:
      // With Shift (a click or Shift+Alt+G): the mixed pattern at the size
      // that the radios show.
      if (port.isShiftDown())
        generateMixedPattern(port, state, checkedSize(window, state));
      else
        generatePattern(port, state);
      invalidateControl(port, IDC_GRID);
      invalidateControl(port, IDC_PATTERN_SWATCH);
      invalidateControl(port, IDC_PATTERN_LIST);
      break;
    case IDC_TOOL_PENCIL:
    case IDC_TOOL_DROPPER:
    case IDC_TOOL_ERASER:
      state.tool = id - IDC_TOOL_PENCIL;
      invalidateTools(window);
      break;
    case IDC_EXPAND:
      setExpanded(window, state, state.expanded ? COLLAPSE : EXPAND);
      break;
    default:
      return TRUE;
  }
  SetFocus(window);
  return TRUE;
}
