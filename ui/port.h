#ifndef PATCHWERK_UI_PORT_H
#define PATCHWERK_UI_PORT_H
// How the core reaches the window system. The calls are shaped after the ones
// the plug-in makes: list-box and combo-box messages to the dialog's three
// list controls, message boxes, the name dialogs, the open-file dialog,
// repaints, posted messages, the key state, the size radios and the system
// clipboard.
//
// Two implementations: the Win32 one (dialog/win32_port.*), thin wrappers
// over SendMessageA and friends (filling the pattern list calls the list's
// own procedure), and the in-memory model (tests/model/model_port.*)
// for native tests, which behaves like the real controls and answers message
// boxes and dialogs from a script. "dialog" in the core's operations is a Port.
#include <cstdint>

#include "support/rect16.h"

struct EditorState;
struct PatternRecord;

// List-box and combo-box messages, with the platform's numbers.
enum ListMessage : unsigned {
  LBM_ADDSTRING = 0x0180,
  LBM_INSERTSTRING = 0x0181,
  LBM_DELETESTRING = 0x0182,
  LBM_RESETCONTENT = 0x0184,
  LBM_SETSEL = 0x0185,
  LBM_GETSEL = 0x0187,
  LBM_GETCURSEL = 0x0188,
  LBM_GETTEXT = 0x0189,
  LBM_GETTEXTLEN = 0x018A,
  LBM_GETCOUNT = 0x018B,
  LBM_GETSELCOUNT = 0x0190,
  LBM_GETSELITEMS = 0x0191,  // wParam: room in lParam's int array; gives the count written
  LBM_GETITEMDATA = 0x0199,
  LBM_SETITEMDATA = 0x019A,
  LBM_SETCARETINDEX = 0x019E,
  // WM_SETREDRAW: 0 stops the list's repainting and scroll-bar updates while
  // many items go in, 1 resumes them (the list is then to be invalidated).
  LBM_SETREDRAW = 0x000B,
};
enum ComboMessage : unsigned {
  CBM_ADDSTRING = 0x0143,
  CBM_DELETESTRING = 0x0144,
  CBM_GETCOUNT = 0x0146,
  CBM_GETCURSEL = 0x0147,
  CBM_GETLBTEXT = 0x0148,
  CBM_GETLBTEXTLEN = 0x0149,
  CBM_INSERTSTRING = 0x014A,
  CBM_RESETCONTENT = 0x014B,
  CBM_SELECTSTRING = 0x014D,
  CBM_SETCURSEL = 0x014E,
  CBM_FINDSTRINGEXACT = 0x0158,
};
constexpr intptr_t kListError = -1;  // LB_ERR, CB_ERR

// Message boxes: the platform's style bits and answers.
enum MessageBoxStyle : unsigned {
  BOX_OK = 0x00,
  BOX_YESNO = 0x04,
  BOX_ICON_ERROR = 0x10,
  BOX_ICON_QUESTION = 0x20,
  BOX_ICON_WARNING = 0x30,
};
enum MessageBoxAnswer : int { ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };
enum class BoxOwner { None, Dialog };

struct Port {
  virtual ~Port() = default;

  // SendMessage to IDC_PATTERN_LIST, IDC_COLLECTION_COMBO or IDC_COLORTABLE_COMBO.
  virtual intptr_t sendToControl(int controlId, unsigned message, uintptr_t wParam,
                                 intptr_t lParam) = 0;
  // Adds the names of `count` records to IDC_PATTERN_LIST, each with its id as
  // item data: the LB_ADDSTRING and LB_SETITEMDATA of sendToControl, record by
  // record (addPatternItemsThrough). The Win32 port calls the list's window
  // procedure itself, on the list's own thread, instead of sending each call.
  virtual void addPatternItems(const PatternRecord* records, int32_t count) = 0;
  virtual int messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) = 0;
  // The name dialogs (DIALOG_NEW, DIALOG_RENAME): name is a PString of 256
  // bytes, shown when the dialog opens and replaced by the confirmed name.
  virtual bool askCollectionName(EditorState& state, uint8_t* name) = 0;
  virtual bool askPatternName(EditorState& state, uint8_t* name) = 0;
  // The open-file dialog for colour tables; path is empty after a cancel.
  virtual bool chooseColorTableFile(char* path, int capacity) = 0;
  // Rectangle of a control in the dialog's client coordinates.
  virtual Rect32 controlRect(int controlId) = 0;
  virtual void invalidateRect(const Rect32& rect, bool erase) = 0;
  virtual void postMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
  virtual bool isAltDown() = 0;
  virtual bool isCtrlDown() = 0;
  virtual bool isShiftDown() = 0;
  virtual void checkRadioButton(int first, int last, int id) = 0;
  virtual void focusDialog() = 0;

  // The system clipboard. putClipboardImage replaces what it holds with a
  // bitmap of width x height pixels (rgb: red, green, blue, rows top first)
  // and a text (Windows-1252); false when the clipboard could not be had.
  virtual bool putClipboardImage(const uint8_t* rgb, int32_t width, int32_t height,
                                 const char* text) = 0;
  // Its change count: it grows with every change, by any program.
  virtual uint32_t clipboardSequence() = 0;
  // The clipboard's bitmap: false when it holds none. width and height are
  // set whenever it holds one; the pixels are copied into rgb only when they
  // fit into capacity bytes. text gets the clipboard's text ("" for none).
  virtual bool clipboardImage(int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity,
                              char* text, int textCapacity) = 0;
};

#endif
