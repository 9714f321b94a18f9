#include "shell/pattern_clipboard.h"

#include <cstdio>
#include <cstring>

#include "patterns/pattern_import.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "shell/fill.h"
#include "support/string_table.h"
#include "ui/editor_state.h"
#include "ui/port.h"
#include "ui/window_utils.h"

namespace {
constexpr int32_t kMaxPixelBytes = 3 * kMaxPatternSize * kMaxPatternSize;

// The system clipboard's change count right after the plug-in put its own
// copied pattern there: a bitmap of another count comes from elsewhere. It
// outlives the dialog, as the clipboard does: the bitmap a run copied is no
// stranger's to the next run, which starts with its own clipboard empty.
uint32_t ownClipboardSequence = 0;

// The copy runs from the end of the list, so the first selected pattern is
// the clipboard's last record.
void putFirstSelected(Port& dialog, EditorState& state) {
  if (!state.clipboard || state.clipboardCount <= 0) return;
  const PatternRecord& first = state.clipboard[state.clipboardCount - 1];
  const int32_t n = first.size;
  uint8_t rgb[kMaxPixelBytes];
  fillStrip(first, 3, rgb, 3 * n, n, n);
  char name[kMaxNameLength + 1];
  std::memcpy(name, first.name + 1, first.name[0]);
  name[first.name[0]] = 0;
  dialog.putClipboardImage(rgb, n, n, name);
  ownClipboardSequence = dialog.clipboardSequence();
}

bool anySelected(Port& dialog) { return listSend(dialog, LBM_GETSELCOUNT) > 0; }

// The name of a pasted bitmap: the first line of the clipboard's text, or a
// new pattern's name when there is none.
void bitmapName(EditorState& state, const char* text, char* name) {
  size_t n = std::strcspn(text, "\r\n");
  if (n > kMaxNameLength) n = kMaxNameLength;
  std::memcpy(name, text, n);
  name[n] = 0;
  if (n > 0) return;
  uint8_t made[256];
  makeDefaultName(state, made);
  std::memcpy(name, made + 1, made[0]);
  name[made[0]] = 0;
}

ResultCode pasteBitmap(Port& dialog, EditorState& state, const uint8_t* rgb, int32_t width,
                       int32_t height, const char* text) {
  if (!isPatternImageSize(width, height)) {
    char message[512];
    std::snprintf(message, sizeof message, loadText(STR_CLIPBOARD_IMAGE_SIZE), width, height);
    dialog.messageBox(BoxOwner::Dialog, message, loadText2(STR_ERROR_CAPTION),
                      BOX_OK | BOX_ICON_ERROR);
    return RESULT_NONE;
  }
  char name[256];
  bitmapName(state, text, name);
  PatternRecord record;
  const ResultCode made = patternFromImage(state, rgb, width, height, name, record);
  if (made != RESULT_OK) return made;
  return pasteRecords(dialog, state, &record, 1);
}
}  // namespace

ResultCode copyToClipboards(Port& dialog, EditorState& state) {
  const bool any = anySelected(dialog);
  const ResultCode result = copySelectedPatterns(dialog, state);
  if (result == RESULT_OK && any) putFirstSelected(dialog, state);
  return result;
}

ResultCode cutToClipboards(Port& dialog, EditorState& state) {
  const bool any = anySelected(dialog);
  const ResultCode result = cutSelectedPatterns(dialog, state);
  if (result == RESULT_OK && any) putFirstSelected(dialog, state);
  return result;
}

ResultCode pasteFromClipboards(Port& dialog, EditorState& state) {
  if (dialog.clipboardSequence() != ownClipboardSequence) {
    int32_t width = 0, height = 0;
    uint8_t rgb[kMaxPixelBytes];
    char text[256];
    if (dialog.clipboardImage(width, height, rgb, sizeof rgb, text, sizeof text))
      return pasteBitmap(dialog, state, rgb, width, height, text);
  }
  return pastePatterns(dialog, state);
}
