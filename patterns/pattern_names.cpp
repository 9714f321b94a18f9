#include "patterns/pattern_names.h"

#include <cstring>

#include "support/pstring.h"
#include "support/sort.h"
#include "support/string_table.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

constexpr int kNameTries = 1000;

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Length of the stem of a name: the numbering "_" and digits at its end cut
// off, but never past its last "_" (unless that "_" is the first character).
int stemLength(const uint8_t* name, int length) {
  int lastUnderscore = 0;  // a character position 1..length; 0 for none
  for (int i = length; i >= 1; --i) {
    if (name[i] == '_') {
      lastUnderscore = i;
      break;
    }
  }
  if (lastUnderscore <= 1) return length;
  int end = length;
  while (end >= lastUnderscore && (isDigit(name[end]) || name[end] == '_')) --end;
  return end;
}

}  // namespace

bool nameExists(EditorState& state, const uint8_t* name) {
  if (!state.patterns) return false;
  for (int32_t i = 0; i < state.patternCount; ++i) {
    if (comparePString(state.patterns[i].name, name) == 0) return true;
  }
  return false;
}

void makeDefaultName(EditorState& state, uint8_t* name) {
  uint8_t base[256];
  setPString(base, loadText(STR_FILL_WITH));
  for (int k = 1; k <= kNameTries; ++k) {
    uint8_t candidate[256];
    uint8_t number[16];
    copyPString(candidate, base);
    numberToPString(k, number);
    appendPString(candidate, number);
    if (!nameExists(state, candidate)) {
      copyPString(name, candidate);
      return;
    }
  }
  setPString(name, loadText(STR_UNTITLED));
}

void makePastedName(EditorState& state, uint8_t* name) {
  if (!nameExists(state, name)) return;
  const int length = name[0] > kMaxNameLength ? kMaxNameLength : name[0];
  const int stem = stemLength(name, length);
  for (int k = 1; k <= kNameTries; ++k) {
    uint8_t number[16];
    numberToPString(k, number);
    // A record holds 31 characters: the stem gives way to the number.
    int keep = stem;
    if (keep + 1 + number[0] > kMaxNameLength) keep = kMaxNameLength - 1 - number[0];
    uint8_t candidate[256];
    std::memcpy(candidate + 1, name + 1, static_cast<size_t>(keep));
    candidate[0] = static_cast<uint8_t>(keep);
    const uint8_t underscore[2] = {1, '_'};
    appendPString(candidate, underscore);
    appendPString(candidate, number);
    if (!nameExists(state, candidate)) {
      copyPString(name, candidate);
      return;
    }
  }
  setPString(name, loadText(STR_UNTITLED));
}

int32_t comparePatternNames(uintptr_t, const void* a, const void* b) {
  const uint8_t* x = static_cast<const uint8_t*>(a);  // a record begins with its name
  const uint8_t* y = static_cast<const uint8_t*>(b);
  const int n = x[0] < y[0] ? x[0] : y[0];
  for (int i = 1; i <= n; ++i) {
    uint8_t cx = x[i], cy = y[i];
    if (cx >= 'A' && cx <= 'Z') cx = static_cast<uint8_t>(cx + 32);
    if (cy >= 'A' && cy <= 'Z') cy = static_cast<uint8_t>(cy + 32);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x[0] == y[0]) return 0;
  return x[0] < y[0] ? -1 : 1;
}

void sortPatterns(EditorState& state) {
  if (!state.patterns) return;
  sortRecords(state.patterns, static_cast<uint32_t>(state.patternCount), sizeof(PatternRecord),
              comparePatternNames, reinterpret_cast<uintptr_t>(&state));
}

void mirrorPatternList(Port& dialog, EditorState& state) {
  const int count = state.patterns ? state.patternCount : 0;
  const int caret = listCurrentItem(dialog);
  const intptr_t caretId =
      caret >= 0 ? listSend(dialog, LBM_GETITEMDATA, static_cast<uintptr_t>(caret)) : 0;
  bool changed = false;

  // Positions before k already show their records. A sort only permutes
  // records with equal names, so the item that belongs at k is found a few
  // places further on; it moves to k with its selection.
  for (int k = 0; k < count; ++k) {
    const PatternRecord& record = state.patterns[k];
    const int items = listCount(dialog);
    if (k < items && listSend(dialog, LBM_GETITEMDATA, static_cast<uintptr_t>(k)) == record.id)
      continue;
    changed = true;
    bool selected = false;
    for (int j = k + 1; j < items; ++j) {
      if (listSend(dialog, LBM_GETITEMDATA, static_cast<uintptr_t>(j)) == record.id) {
        selected = listSend(dialog, LBM_GETSEL, static_cast<uintptr_t>(j)) > 0;
        listSend(dialog, LBM_DELETESTRING, static_cast<uintptr_t>(j));
        break;
      }
    }
    listInsertName(dialog, k, record.name);
    listSend(dialog, LBM_SETITEMDATA, static_cast<uintptr_t>(k), record.id);
    if (selected) listSend(dialog, LBM_SETSEL, 1, k);
  }
  for (int items = listCount(dialog); items > count; --items) {
    listSend(dialog, LBM_DELETESTRING, static_cast<uintptr_t>(items - 1));
    changed = true;
  }
  if (!changed) return;

  // The caret goes with its record, too.
  for (int k = 0; k < count; ++k) {
    if (state.patterns[k].id == caretId) {
      listSend(dialog, LBM_SETCARETINDEX, static_cast<uintptr_t>(k));
      return;
    }
  }
}
