#include "ui/window_utils.h"

#include <cstring>

#include "model/records.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"

void invalidateControl(Port& dialog, int controlId) {
  dialog.invalidateRect(dialog.controlRect(controlId), true);
}

intptr_t listSend(Port& dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return dialog.sendToControl(IDC_PATTERN_LIST, message, wParam, lParam);
}

intptr_t comboSend(Port& dialog, int comboId, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return dialog.sendToControl(comboId, message, wParam, lParam);
}

void selectOnlyItem(Port& dialog, int index) {
  listSend(dialog, LBM_SETSEL, 0, -1);
  listSend(dialog, LBM_SETSEL, 1, index);
}

void checkSizeRadio(EditorState* state, Port& dialog) {
  const int id = state ? static_cast<int16_t>(state->currentSize) + 1 : IDC_SIZE_2X2;
  dialog.checkRadioButton(IDC_SIZE_2X2, IDC_SIZE_8X8, id);
}

int listCurrentItem(Port& dialog) { return static_cast<int>(listSend(dialog, LBM_GETCURSEL)); }
int listCount(Port& dialog) { return static_cast<int>(listSend(dialog, LBM_GETCOUNT)); }

namespace {
// A PString as a terminated text, for the one call.
struct TerminatedName {
  char text[257];
  explicit TerminatedName(const uint8_t* name) {
    std::memcpy(text, name + 1, name[0]);
    text[name[0]] = 0;
  }
};
}  // namespace

int listAddName(Port& dialog, const uint8_t* name) {
  TerminatedName t(name);
  return static_cast<int>(listSend(dialog, LBM_ADDSTRING, 0, reinterpret_cast<intptr_t>(t.text)));
}

int listInsertName(Port& dialog, int position, const uint8_t* name) {
  TerminatedName t(name);
  return static_cast<int>(listSend(dialog, LBM_INSERTSTRING, static_cast<uintptr_t>(position),
                                   reinterpret_cast<intptr_t>(t.text)));
}

void addPatternItemsThrough(intptr_t (*call)(void* context, unsigned message, uintptr_t wParam,
                                             intptr_t lParam),
                            void* context, const PatternRecord* records, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    TerminatedName t(records[i].name);
    const intptr_t index = call(context, LBM_ADDSTRING, 0, reinterpret_cast<intptr_t>(t.text));
    call(context, LBM_SETITEMDATA, static_cast<uintptr_t>(index), records[i].id);
  }
}

Point32 centerPosition(const Rect32& reference, int32_t w, int32_t h, int32_t captionButton,
                       bool hasSystemMenu, int32_t screenWidth, int32_t screenHeight) {
  int32_t c = captionButton;
  if (!hasSystemMenu) c -= c / 3;
  const int32_t pw = reference.right - reference.left;
  const int32_t ph = reference.bottom - reference.top;
  int32_t x = reference.left + (pw - w > 0 ? pw - w : 0) / 2 - c;
  int32_t y = reference.top + (ph - h > 0 ? ph - h : 0) / 3;
  if (x + w > screenWidth) x = screenWidth - w < 0 ? 0 : screenWidth - w;
  if (y + h > screenHeight) y = screenHeight - h < 0 ? 0 : screenHeight - h;
  return {x, y};
}
