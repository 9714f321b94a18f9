// The main dialog "DITHERPARAM": the procedure's dispatch, the opening
// sequence, the pixel layout, expanding and collapsing, closing, the private
// messages, and the launch from the start selector. Commands are in
// dialog_commands.cpp, keys, mouse and cursor in dialog_input.cpp, painting in
// drawing.cpp.
#include "dialog/main_dialog.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <system_error>
#include <thread>

#include "collections/collection_commands.h"
#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "dialog/callback_guard.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_input.h"
#include "dialog/drawing.h"
#include "dialog/win32_port.h"
#include "dialog/window_helpers.h"
#include "model/collection_prefetch.h"
#include "patterns/editor.h"
#include "resources/resource_ids.h"
#include "shell/gradient_fill.h"
#include "shell/preferences.h"
#include "shell/win32/chosen_pattern.h"
#include "shell/win32/plugin_blocks.h"
#include "support/file_io.h"
#include "support/memory.h"
#include "support/results.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

InstanceBlock* runInstance;
DialogHost runHost;
ParameterBlock* runParameters;

namespace {

bool stateUsedBefore;
char pluginFolderText[1024];
// The remembered collection, read ahead while the dialog's windows are made.
CollectionPrefetch openingPrefetch;

void collectionsFolderPath(char* path, size_t capacity) {
  if (!pluginFolderText[0]) pluginFolder(pluginFolderText, sizeof pluginFolderText);
  std::snprintf(path, capacity, "%s\\%s", pluginFolderText, loadText(STR_COLLECTIONS_FOLDER));
}

// The opening shows the remembered collection when it is there; its records
// come in on a thread of their own while Windows makes the dialog, and
// readCollection takes them when it reads that file.
void startOpeningPrefetch(const DialogHost& host) {
  // The last run's records go first: two collections are never held at once.
  freeBlock(editorState.patterns);
  editorState.patterns = nullptr;
  editorState.patternCount = 0;
  const uint8_t* remembered = host.parameters ? host.parameters->lastCollection : nullptr;
  if (!remembered || !remembered[0]) return;
  char name[256];
  std::memcpy(name, remembered + 1, remembered[0]);
  name[remembered[0]] = 0;
  char fileName[sizeof(CollectionEntry::fileName)];
  if (!collectionFileName(name, fileName, sizeof fileName)) return;
  char folder[sizeof editorState.collectionsFolder];
  collectionsFolderPath(folder, sizeof folder);
  startCollectionPrefetch(openingPrefetch, folder, fileName);
}

//--- images and cursors -------------------------------------------------------

// Deletes what an earlier run left in the block, so that the handles do not
// pile up from run to run.
void releaseDialogImages(InstanceBlock* b) {
  HBITMAP* images[] = {&b->toggleExpandedImage,  &b->toggleExpandedPressedImage,
                       &b->toggleCollapsedImage, &b->toggleCollapsedPressedImage,
                       &b->generateImage,        &b->generatePressedImage,
                       &b->pencilImage,          &b->pencilActiveImage,
                       &b->dropperImage,         &b->dropperActiveImage,
                       &b->eraserImage,          &b->eraserActiveImage};
  for (HBITMAP* image : images) {
    if (*image) DeleteObject(*image);
    *image = nullptr;
  }
  HCURSOR* cursors[] = {&b->pencilCursor, &b->dropperCursor, &b->eraserCursor};
  for (HCURSOR* cursor : cursors) {
    if (*cursor) DestroyCursor(*cursor);
    *cursor = nullptr;
  }
}

HBITMAP loadImage(int id) {
  return static_cast<HBITMAP>(
      LoadImageA(runHost.module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

// Not shared (no LR_SHARED), so that each run's cursors can be destroyed.
HCURSOR loadCursor(int id) {
  return static_cast<HCURSOR>(
      LoadImageA(runHost.module, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
}

void loadDialogImages(InstanceBlock* b) {
  releaseDialogImages(b);
  b->toggleExpandedImage = loadImage(IDB_TOGGLE_EXPANDED);
  b->toggleCollapsedImage = loadImage(IDB_TOGGLE_COLLAPSED);
  b->toggleExpandedPressedImage = loadImage(IDB_TOGGLE_EXPANDED_PRESSED);
  b->toggleCollapsedPressedImage = loadImage(IDB_TOGGLE_COLLAPSED_PRESSED);
  b->pencilImage = loadImage(IDB_TOOL_PENCIL);
  b->pencilActiveImage = loadImage(IDB_TOOL_PENCIL_ACTIVE);
  b->dropperImage = loadImage(IDB_TOOL_DROPPER);
  b->dropperActiveImage = loadImage(IDB_TOOL_DROPPER_ACTIVE);
  b->eraserImage = loadImage(IDB_TOOL_ERASER);
  b->eraserActiveImage = loadImage(IDB_TOOL_ERASER_ACTIVE);
  b->generateImage = loadImage(IDB_GENERATE);
  b->generatePressedImage = loadImage(IDB_GENERATE_PRESSED);
  b->pencilCursor = loadCursor(IDR_CURSOR_PENCIL);
  b->dropperCursor = loadCursor(IDR_CURSOR_DROPPER);
  b->eraserCursor = loadCursor(IDR_CURSOR_ERASER);
}

// The images and cursors are loaded on a thread of their own while Windows
// makes the dialog's windows; nothing of the dialog uses them before
// WM_INITDIALOG, which takes them over.
std::thread imageLoader;

void startLoadingImages(InstanceBlock* instance) {
  try {
    imageLoader = std::thread([instance] { loadDialogImages(instance); });
  } catch (const std::system_error&) {
    loadDialogImages(instance);  // no thread to be had
  }
}

void awaitImages() {
  if (imageLoader.joinable()) imageLoader.join();
}

//--- layout ---------------------------------------------------------------------

Rect32 withSize(const Rect32& r, int width, int height) {
  return {r.left, r.top, r.left + width, r.top + height};
}

void layoutDialog(HWND window, EditorState& state) {
  state.collapsedWidth = static_cast<int16_t>(controlRect(window, IDC_SEPARATOR).left);
  RECT outer;
  GetWindowRect(window, &outer);
  state.expandedWidth = static_cast<int16_t>(outer.right - outer.left);
  state.dialogHeight = static_cast<int16_t>(outer.bottom - outer.top);

  const Rect32 table = controlRect(window, IDC_COLOR_TABLE);
  const int n = (table.right - table.left) / 16;
  state.tableColumns = 16;
  state.colorCellSize = static_cast<int16_t>(n - 1);
  placeControl(window, IDC_COLOR_TABLE, withSize(table, 16 * n + 2, 16 * n + 2), false);

  const Rect32 grid = controlRect(window, IDC_GRID);
  const int s = (grid.right - grid.left - 2) / 8 * 8 + 2;
  placeControl(window, IDC_GRID, withSize(grid, s, s), false);

  placeControl(window, IDC_GENERATE, withSize(controlRect(window, IDC_GENERATE), 27, 24), false);
  placeControl(window, IDC_EXPAND, withSize(controlRect(window, IDC_EXPAND), 16, 16), false);

  const Rect32 pencil = controlRect(window, IDC_TOOL_PENCIL);
  placeControl(window, IDC_TOOL_PENCIL, withSize(pencil, 24, 20), false);
  Rect32 next = withSize(pencil, 24, 20);
  next.left += 23;
  next.right += 23;
  placeControl(window, IDC_TOOL_DROPPER, next, false);
  next.left += 23;
  next.right += 23;
  placeControl(window, IDC_TOOL_ERASER, next, false);

  // The right banner ends at the right edge of the window rectangle, in
  // client coordinates; the black fill closes the gap to the left banner.
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  const int rightEdge = outer.right - origin.x;
  const Rect32 right = controlRect(window, IDC_BANNER_RIGHT);
  const int width = right.right - right.left;
  const Rect32 movedRight = {rightEdge - width, right.top, rightEdge, right.bottom};
  MoveWindow(GetDlgItem(window, IDC_BANNER_RIGHT), movedRight.left, movedRight.top, width,
             right.bottom - right.top, FALSE);
  const Rect32 left = controlRect(window, IDC_BANNER_LEFT);
  MoveWindow(GetDlgItem(window, IDC_BANNER_FILL), left.right, left.top,
             movedRight.left - left.right, left.bottom - left.top, FALSE);
}

//--- opening --------------------------------------------------------------------

BOOL onInitDialog(HWND window, InstanceBlock* instance) {
  runInstance = instance;
  runParameters = runHost.parameters;
  EditorState& state = editorState;
  if (stateUsedBefore) {
    // Everything of the previous run goes, the clipboard and the loaded
    // colour tables included.
    releaseEditorState(state);
  } else {
    std::memset(&state, 0, sizeof state);
    stateUsedBefore = true;
  }
  static uint8_t noCollection[256];
  state.lastCollectionName = runParameters ? runParameters->lastCollection : noCollection;
  initEditorState(state);
  forgetPressedSize();

  state.patternList = GetDlgItem(window, IDC_PATTERN_LIST);
  state.collectionCombo = GetDlgItem(window, IDC_COLLECTION_COMBO);
  state.colorTableCombo = GetDlgItem(window, IDC_COLORTABLE_COMBO);
  SendMessageA(static_cast<HWND>(state.patternList), LB_SETITEMHEIGHT, 0, kPatternListItemHeight);

  Win32Port port(window);
  fillColorTableCombo(port);
  state.expanded = 1;
  awaitImages();
  collectionsFolderPath(state.collectionsFolder, sizeof state.collectionsFolder);
  state.prefetch = &openingPrefetch;
  makeFolder(state.collectionsFolder);  // it may exist already

  for (int i = 0; i < 3; ++i) state.targetColor[i] = runHost.color[i];

  chooseInitialCollection(port, state, state.lastCollectionName);
  loadSelectedPattern(port, state, true);
  checkSizeRadio(&state, port);
  layoutDialog(window, state);
  SetFocus(window);
  centerDialog(window);
  setExpanded(window, state, EXPAND);
  return FALSE;
}

void onDestroy(HWND window) {
  // The images come again at the next start; the pattern brush is made anew
  // at the next painting.
  if (runInstance) releaseDialogImages(runInstance);
  releaseDrawingObjects();
  // The banners' static controls loaded their bitmaps from the template and
  // do not delete them: take them back and delete them here.
  for (int id : {IDC_BANNER_LEFT, IDC_BANNER_RIGHT}) {
    HGDIOBJ image =
        reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(window, id, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (image) DeleteObject(image);
  }
}

}  // namespace

//--- expanding and closing --------------------------------------------------------

void setExpanded(HWND window, EditorState& state, ExpandMode mode) {
  if (mode == TOGGLE) {
    state.expanded = !state.expanded;
  } else if (mode == EXPAND) {
    if (state.expanded) return;
    state.expanded = 1;
  } else {
    if (!state.expanded) return;
    state.expanded = 0;
  }
  resizeWindow(window, state.expanded ? state.expandedWidth : state.collapsedWidth,
               state.dialogHeight);
  if (mode == TOGGLE && state.expanded) {
    Win32Port port(window);
    loadSelectedPattern(port, state, true);
  }
}

namespace {
FillAnchor runAnchor() {
  return runParameters && runParameters->fillAnchor ? FillAnchor::image : FillAnchor::area;
}
}  // namespace

bool closeWithFill(HWND window, EditorState& state) {
  Win32Port port(window);
  // A collection that cannot be saved keeps the dialog open unless the user
  // fills all the same; its file then stays as it was.
  if (!saveBeforeClosing(port, state, false, STR_FILL_ANYWAY)) return false;
  writePreferences(pluginFolderText, state.lastCollectionName, runAnchor());
  EndDialog(window, 1);
  if (runParameters)
    runParameters->chosenPattern = state.patternCount > 0 ? state.currentPattern : nullptr;
  return true;
}

void closeWithGradient(HWND window, EditorState& state, bool vertical) {
  // The ramp runs from the target colour to a colour the user picks, which
  // starts as the one selected in the palette; a cancelled pick fills nothing.
  int16_t end[3] = {state.targetColor[0], state.targetColor[1], state.targetColor[2]};
  const ColorTable* table = state.currentTable;
  if (table && state.selectedColor >= 0 && state.selectedColor < table->count) {
    for (int c = 0; c < 3; ++c) end[c] = table->colors[3 * state.selectedColor + c];
  }
  if (!askHostColor(end)) {
    SetFocus(window);
    return;
  }
  // Kept only once the dialog closes: a dialog that stays open (a collection
  // that could not be saved) and is then cancelled leaves the choice before.
  static GradientChoice gradient;
  gradient = GradientChoice{};
  for (int c = 0; c < 3; ++c) {
    gradient.from[c] = static_cast<uint8_t>(state.targetColor[c] & 0xFF);
    gradient.to[c] = static_cast<uint8_t>(end[c] & 0xFF);
  }
  gradient.direction = vertical ? RampDirection::vertical : RampDirection::horizontal;
  gradient.size = static_cast<uint8_t>(gradientSize(window, state));
  // The table in use when the user chose: the ramp keeps to its colours.
  gradient.colorCount = table && table->colors ? (table->count > 256 ? 256 : table->count) : 0;
  if (gradient.colorCount > 0)
    std::memcpy(gradient.colors, table->colors, static_cast<size_t>(gradient.colorCount) * 3);
  if (!closeWithFill(window, state) || !runParameters) return;
  gradientChoice() = gradient;
  runParameters->fillGradient = 1;
}

void offerFillAnchor(HWND window, LPARAM screenPoint) {
  if (!runParameters) return;
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuA(menu, MF_STRING | (runParameters->fillAnchor ? MF_CHECKED : MF_UNCHECKED), 1,
              loadText(STR_ANCHOR_AT_IMAGE_ORIGIN));
  POINT at = {static_cast<int16_t>(LOWORD(screenPoint)), static_cast<int16_t>(HIWORD(screenPoint))};
  if (screenPoint == -1) GetCursorPos(&at);  // from the keyboard
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x,
                                    at.y, 0, window, nullptr);
  DestroyMenu(menu);
  if (chosen == 1) runParameters->fillAnchor = runParameters->fillAnchor ? 0 : 1;
  SetFocus(window);
}

void closeWithCancel(HWND window, EditorState& state) {
  Win32Port port(window);
  // After a No the changes are given up; after a Yes that could not be
  // saved the user may still close without saving.
  if (!saveBeforeClosing(port, state, true, STR_CLOSE_ANYWAY)) return;
  writePreferences(pluginFolderText, state.lastCollectionName, runAnchor());
  runInstance->result = RESULT_CANCELLED;
  EndDialog(window, 2);
}

//--- the procedure ------------------------------------------------------------------

namespace {
INT_PTR handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EditorState& state = editorState;
  switch (message) {
    case WM_INITDIALOG:
      return onInitDialog(window, reinterpret_cast<InstanceBlock*>(lParam));
    case WM_DESTROY:
      onDestroy(window);
      return FALSE;
    case WM_CONTEXTMENU:
      // On the pattern swatch: where fills start their tile.
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(window, IDC_PATTERN_SWATCH)) {
        offerFillAnchor(window, lParam);
        return TRUE;
      }
      return FALSE;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
    case WM_SETFONT:
      return TRUE;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(wParam) == static_cast<HWND>(state.patternList))
        PostMessageA(window, MSG_RESTORE_FOCUS, 0, 0);
      return TRUE;
    case WM_SETCURSOR:
      return onSetCursor(window, state);
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (static_cast<int>(item->itemID) != -1)
        onDrawItem(item, window, static_cast<int>(wParam), runInstance, state);
      return TRUE;
    }
    case WM_KEYDOWN:
      return onKeyDown(window, state, wParam);
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
      if (wParam == VK_MENU) PostMessageA(window, WM_SETCURSOR, 0, 0);
      return TRUE;
    case WM_SYSKEYUP:
      return onSysKeyUp(window, state, wParam);
    case WM_COMMAND:
      return onDialogCommand(window, state, wParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return onMouse(window, state, message);
    case WM_LBUTTONDBLCLK:
      // The dialog class reports a quick second press as a double click;
      // for the grid and the palette it is a press like the first.
      return onMouse(window, state, WM_LBUTTONDOWN);
    case WM_CAPTURECHANGED:
      onCaptureChanged(window, state, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case MSG_SELECT_COMBO_ITEM: {
      const intptr_t index = lParam < 0 ? 0 : lParam;
      SendDlgItemMessageA(window, static_cast<int>(wParam), CB_SETCURSEL,
                          static_cast<WPARAM>(index), 0);
      return TRUE;
    }
    case MSG_RESTORE_FOCUS:
      SetFocus(window);
      return TRUE;
    case MSG_REFRESH_SELECTION: {
      Win32Port port(window);
      selectOnlyItem(port, 0);
      loadSelectedPattern(port, state, true);
      checkSizeRadio(&state, port);
      invalidateControl(port, IDC_GRID);
      invalidateControl(port, IDC_PATTERN_SWATCH);
      return TRUE;
    }
    default:
      return FALSE;  // WM_KEYUP, WM_CHAR, WM_DEADCHAR, 263..271 and the rest
  }
}
}  // namespace

extern "C" INT_PTR CALLBACK MainDialogFilterProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  // A failure inside a message leaves the dialog running, with what the user
  // had; only a dialog that could not be set up closes, as out of memory.
  return guardCallback(
      TRUE, [&] { return handleMessage(window, message, wParam, lParam); },
      [&] {
        if (message != WM_INITDIALOG) return;
        if (runInstance) runInstance->result = RESULT_OUT_OF_MEMORY;
        EndDialog(window, 2);
      });
}

//--- launch ---------------------------------------------------------------------

void runMainDialog(InstanceBlock* instance, const DialogHost& host) {
  runHost = host;
  // Our own copy of the button class, without a class cursor, so that the
  // grid, the colour table and the swatches show the dialog's cursor. It
  // exists already from an earlier run: that failure is harmless.
  WNDCLASSA buttonClass;
  if (GetClassInfoA(nullptr, "button", &buttonClass)) {
    buttonClass.hInstance = host.module;
    buttonClass.hCursor = nullptr;
    // Without double clicks: a quick second click on a tool, the toggle or
    // "&G" is a click of its own, not a notification the dialog ignores.
    buttonClass.style &= ~(CS_GLOBALCLASS | CS_DBLCLKS);
    RegisterClassA(&buttonClass);
  }
  startOpeningPrefetch(host);
  startLoadingImages(instance);
  DialogBoxParamA(host.module, "DITHERPARAM", host.owner, MainDialogFilterProc,
                  reinterpret_cast<LPARAM>(instance));
  dropCollectionPrefetch(openingPrefetch);  // when the opening never read it
  awaitImages();                            // when the dialog never opened
}
