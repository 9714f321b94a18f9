#include "patterns/pattern_names.h"

#include <algorithm>
#include <cstring>

#include "model/unique_names.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/sort.h"
#include "support/string_table.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

constexpr int kNameTries = 1000;

}  // namespace

bool nameExists(EditorState& state, const uint8_t* name) {
  return nameTaken(state.patterns, state.patternCount, name);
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
  makeUniqueName(state.patterns, state.patternCount, name);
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

namespace {

// With all names different there is exactly one ascending order, so any sort
// gives what sortRecords gives; only the order of equal names is its own.
// sortRecords on an array that is already (or nearly) in order partitions
// off 13 records at a time, which costs n * n / 28 comparisons: 3.6 million
// for a collection of 10,000 patterns, saved in order as it is. The commands
// leave the array nearly in order (a few records added at its end, one
// renamed, some deleted), so those cases take short cuts, each of which
// gives up, with nothing moved, as soon as it meets two equal names.

bool before(const PatternRecord& a, const PatternRecord& b) {
  return comparePatternNames(0, &a, &b) < 0;
}
bool same(const PatternRecord& a, const PatternRecord& b) {
  return comparePatternNames(0, &a, &b) == 0;
}

// Records added at the end (by "&Neu", a paste, a generated pattern) are
// sorted aside and merged into the ordered records from the back, so that
// each ordered record moves once: a paste into 50,000 patterns moves 40 MB
// once instead of exchanging records along every cycle of an index. Up to a
// quarter of the array counts as a few added; more go through the index.
constexpr int32_t kAddedOnStack = 16;

// The first `ordered` records are strictly in order.
bool mergeAdded(PatternRecord* records, int32_t ordered, int32_t count) {
  const int32_t added = count - ordered;
  PatternRecord onStack[kAddedOnStack];
  auto* tail = added <= kAddedOnStack ? onStack
                                      : static_cast<PatternRecord*>(allocBlock(
                                            added * static_cast<int32_t>(sizeof(PatternRecord))));
  if (!tail) return false;
  std::memcpy(tail, records + ordered, static_cast<size_t>(added) * sizeof(PatternRecord));
  std::sort(tail, tail + added, before);
  bool distinct = true;
  for (int32_t j = 0; distinct && j < added; ++j) {
    const PatternRecord* at = std::lower_bound(records, records + ordered, tail[j], before);
    distinct = (at == records + ordered || !same(*at, tail[j])) &&
               (j == 0 || before(tail[j - 1], tail[j]));
  }
  if (distinct) {
    // The ordered records from `end` on go behind tail[j]; tail[j] goes
    // behind the ordered records before it and the added ones before it.
    int32_t end = ordered;
    for (int32_t j = added - 1; j >= 0; --j) {
      const int32_t p =
          static_cast<int32_t>(std::lower_bound(records, records + end, tail[j], before) - records);
      std::memmove(records + p + j + 1, records + p,
                   static_cast<size_t>(end - p) * sizeof(PatternRecord));
      std::memcpy(records + p + j, &tail[j], sizeof(PatternRecord));
      end = p;
    }
  }
  if (tail != onStack) freeBlock(tail);
  return distinct;
}

// Any order: an index is sorted, and when it shows no two equal names the
// records are put in its order. Also false when the index cannot be had.
bool sortThroughIndex(PatternRecord* records, int32_t count) {
  auto* order = static_cast<int32_t*>(allocBlock(count * static_cast<int32_t>(sizeof(int32_t))));
  if (!order) return false;
  for (int32_t k = 0; k < count; ++k) order[k] = k;
  std::sort(order, order + count,
            [records](int32_t a, int32_t b) { return before(records[a], records[b]); });
  bool distinct = true;
  for (int32_t k = 1; distinct && k < count; ++k)
    distinct = before(records[order[k - 1]], records[order[k]]);
  if (distinct) {
    // Position k receives the record order[k], one cycle of the permutation
    // after the other, by exchanges only.
    for (int32_t start = 0; start < count; ++start) {
      int32_t k = start;
      while (order[k] != start) {
        const int32_t next = order[k];
        exchangeRecords(&records[k], &records[next], sizeof(PatternRecord));
        order[k] = k;
        k = next;
      }
      order[k] = k;
    }
  }
  freeBlock(order);
  return distinct;
}

// False, with the records untouched, when the names are not all different
// (or the index could not be had): then sortRecords decides.
bool sortDistinctNames(PatternRecord* records, int32_t count) {
  int32_t ordered = 1;
  while (ordered < count && before(records[ordered - 1], records[ordered])) ++ordered;
  if (ordered == count) return true;
  const int32_t added = count - ordered;
  if (added <= kAddedOnStack || added <= count / 4) return mergeAdded(records, ordered, count);
  return sortThroughIndex(records, count);
}

}  // namespace

bool sortPatterns(EditorState& state) {
  if (!state.patterns || state.patternCount < 2) return true;
  if (sortDistinctNames(state.patterns, state.patternCount)) return true;
  sortRecords(state.patterns, static_cast<uint32_t>(state.patternCount), sizeof(PatternRecord),
              comparePatternNames, reinterpret_cast<uintptr_t>(&state));
  return false;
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
