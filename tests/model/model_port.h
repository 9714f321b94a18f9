#ifndef PATCHWERK_TESTS_MODEL_MODEL_PORT_H
#define PATCHWERK_TESTS_MODEL_MODEL_PORT_H
// An in-memory Port for native tests. It models the dialog's three list
// controls as the real ones behave (the pattern list: owner-drawn, unsorted,
// extended multiple selection; the two drop-down lists: unsorted, single
// selection), answers message boxes, name dialogs and the open-file dialog
// from scripted queues, and records everything else it is asked to do in
// plain public vectors that a test reads directly.
//
// Unscripted questions: a message box without a scripted answer gets the
// cautious answer (ANSWER_OK for an OK box, ANSWER_NO for a Yes/No box), a
// name dialog or file dialog without one is cancelled; each such case counts
// in `unscripted`, which a test should expect to stay 0.
//
// The name dialogs are not checked here: the scripted name is taken as the
// confirmed name, whatever it holds.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/port.h"

// Windows-1252 case folding as the real controls compare (A..Z and the
// accented letters with a case partner).
uint8_t modelFoldCase(uint8_t c);

struct ModelListItem {
  std::string text;
  intptr_t data = 0;
  bool selected = false;
};

// A list box with LBS_EXTENDEDSEL and without LBS_SORT. The caret is the item
// with the focus rectangle: LB_GETCURSEL answers it, LB_SETSEL with TRUE moves
// it, and it stays at its position when items are inserted or deleted (moved
// back onto the last item when that position is gone).
struct ModelList {
  std::vector<ModelListItem> items;
  int caret = 0;
  intptr_t send(unsigned message, uintptr_t wParam, intptr_t lParam);
};

// A CBS_DROPDOWNLIST combo box without CBS_SORT.
struct ModelCombo {
  std::vector<std::string> items;
  int selected = -1;
  intptr_t send(unsigned message, uintptr_t wParam, intptr_t lParam);
  // The search of CB_SELECTSTRING (prefix) and CB_FINDSTRINGEXACT (whole
  // text): from the item after `start` (the first when start is -1 or past
  // the end), wrapping round, letter case ignored. -1 when nothing matches.
  int find(int start, const char* text, bool exact) const;
};

struct ModelMessageBox {
  BoxOwner owner;
  std::string text;
  std::string caption;
  unsigned style;
  int answer;
};

struct ModelNameAnswer {
  bool confirmed;  // false: the user cancelled
  std::string name;
};

struct ModelPosted {
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
};

struct ModelInvalidation {
  int controlId;  // the control whose rectangle this is, 0 for none
  Rect32 rect;
  bool erase;
};

struct ModelRadioCheck {
  int first;
  int last;
  int id;
};

uint32_t nextModelClipboardSequence();

// The system clipboard of the model: a bitmap (or none) and a text, and the
// change count that every put raises, by the plug-in or by "another program".
struct ModelClipboard {
  bool hasImage = false;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
  std::string text;
  // Like the system's, the count is one for all clipboards of a process.
  uint32_t sequence = nextModelClipboardSequence();
  bool refuses = false;  // the clipboard cannot be opened
  // Another program puts a bitmap there (and a text, or none).
  void putFromAnotherProgram(const std::vector<uint8_t>& pixels, int32_t w, int32_t h,
                             const std::string& t = "");
};

struct ModelPort : Port {
  ModelList patternList;
  ModelCombo collectionCombo;
  ModelCombo colorTableCombo;

  // Scripts: answered front first.
  std::deque<int> boxAnswers;
  std::deque<ModelNameAnswer> collectionNames;
  std::deque<ModelNameAnswer> patternNames;
  std::deque<std::string> colorTableFiles;  // "" answers a cancel
  // Runs once inside the next open-file dialog, as its message loop would.
  std::function<void()> duringFileDialog;

  // Records.
  std::vector<ModelMessageBox> boxes;
  std::vector<std::string> collectionNamesShown;  // the text each dialog opened with
  std::vector<std::string> patternNamesShown;
  int fileDialogs = 0;
  int unscripted = 0;
  std::vector<ModelInvalidation> invalidations;
  std::vector<ModelPosted> posted;
  std::vector<ModelRadioCheck> radioChecks;
  int focusCount = 0;
  std::vector<int> sentToUnknownControl;

  // Key state, set by the test.
  bool altDown = false;
  bool ctrlDown = false;
  bool shiftDown = false;

  // Control rectangles; a control not set here gets a distinct default one.
  std::map<int, Rect32> controlRects;

  // The posted messages so far, in order; the queue is empty afterwards.
  std::vector<ModelPosted> takePosted();
  // Whether the control's rectangle was invalidated; how often.
  int invalidationCount(int controlId) const;
  bool wasInvalidated(int controlId) const { return invalidationCount(controlId) > 0; }
  // The checked size radio: the id of the last check, 0 without one.
  int checkedRadio() const { return radioChecks.empty() ? 0 : radioChecks.back().id; }
  // Shortcuts for the pattern list.
  int listCount() const { return static_cast<int>(patternList.items.size()); }
  std::vector<int> selectedItems() const;

  intptr_t sendToControl(int controlId, unsigned message, uintptr_t wParam,
                         intptr_t lParam) override;
  void addPatternItems(const PatternRecord* records, int32_t count) override;
  int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) override;
  bool askCollectionName(EditorState& state, uint8_t* name) override;
  bool askPatternName(EditorState& state, uint8_t* name) override;
  bool chooseColorTableFile(char* path, int capacity) override;
  Rect32 controlRect(int controlId) override;
  void invalidateRect(const Rect32& rect, bool erase) override;
  void postMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  bool isAltDown() override { return altDown; }
  bool isCtrlDown() override { return ctrlDown; }
  bool isShiftDown() override { return shiftDown; }
  void checkRadioButton(int first, int last, int id) override;
  void focusDialog() override { ++focusCount; }
  bool putClipboardImage(const uint8_t* rgb, int32_t width, int32_t height,
                         const char* text) override;
  uint32_t clipboardSequence() override { return systemClipboard.sequence; }
  bool clipboardImage(int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity, char* text,
                      int textCapacity) override;

  ModelClipboard systemClipboard;
};

#endif
