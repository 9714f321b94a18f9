#ifndef PATCHWERK_UI_WINDOW_UTILS_H
#define PATCHWERK_UI_WINDOW_UTILS_H
// Small window operations that the editing, collection and colour code use
// without going through the dialog procedure, and typed helpers over the
// port's list and combo messages.
#include <cstdint>

#include "support/rect16.h"
#include "ui/port.h"

struct EditorState;
struct PatternRecord;

void invalidateControl(Port& dialog, int controlId);
void selectOnlyItem(Port& dialog, int index);  // in the pattern list
void checkSizeRadio(EditorState* state, Port& dialog);

// The pattern list.
intptr_t listSend(Port& dialog, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
int listCurrentItem(Port& dialog);  // LB_GETCURSEL: the caret item, or -1
int listCount(Port& dialog);
int listAddName(Port& dialog, const uint8_t* name);  // a PString; returns the position
int listInsertName(Port& dialog, int position, const uint8_t* name);
// What Port::addPatternItems does, through `call` (message, wParam, lParam)
// on the pattern list: its name (LB_ADDSTRING), then its id as the data of
// the position that answered (LB_SETITEMDATA), for each record in order.
void addPatternItemsThrough(intptr_t (*call)(void* context, unsigned message, uintptr_t wParam,
                                             intptr_t lParam),
                            void* context, const PatternRecord* records, int32_t count);

// A combo box (IDC_COLLECTION_COMBO or IDC_COLORTABLE_COMBO).
intptr_t comboSend(Port& dialog, int comboId, unsigned message, uintptr_t wParam = 0,
                   intptr_t lParam = 0);

// Where a dialog of w x h goes over a reference rectangle (screen pixels):
// a caption-button width c left of centre (c - c/3 without a system menu),
// one third down, pulled back onto the screen but never below 0.
struct Point32 {
  int32_t x;
  int32_t y;
};
Point32 centerPosition(const Rect32& reference, int32_t w, int32_t h, int32_t captionButton,
                       bool hasSystemMenu, int32_t screenWidth, int32_t screenHeight);

#endif
