#include "patterns/pattern_list.h"

#include <cstdio>
#include <cstring>

#include "patterns/editor.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/results.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

// The list is not a sorted list box: after each change the array is sorted
// and the items that changed are put where the array has their records;
// where names compare equal, mirrorPatternList then follows what the
// unstable sort did to them. With all names different (the sort proves it)
// the items are already in step and the list is not read back.
// Every block is had before anything changes, so a failed allocation leaves
// the array, the list and the clipboard as they were.

namespace {

constexpr int32_t kRecordBytes = sizeof(PatternRecord);

int32_t arrayCount(const EditorState& state) { return state.patterns ? state.patternCount : 0; }

int positionOf(const EditorState& state, int32_t id) {
  for (int32_t i = 0; i < arrayCount(state); ++i) {
    if (state.patterns[i].id == id) return i;
  }
  return -1;
}

// The array moved: the editor's address of its record follows the id.
void refreshCurrentPattern(EditorState& state) {
  state.currentPattern = findRecordById(&state, state.currentPatternId);
}

// Inserts the item of the record at array position k.
void insertItem(Port& dialog, const EditorState& state, int k) {
  listInsertName(dialog, k, state.patterns[k].name);
  listSend(dialog, LBM_SETITEMDATA, static_cast<uintptr_t>(k), state.patterns[k].id);
}

// The selected items in ascending order, asked of the list in one call:
// item by item it costs a call per item, 50,000 of them in a large
// collection. Up to kRoomForSelection fit in `room`; more get a block of
// their own, which the caller frees. Null when nothing is selected, or
// (with count -1) when the block cannot be had.
constexpr int kRoomForSelection = 256;
int* selectedItems(Port& dialog, int* room, int& count) {
  count = static_cast<int>(listSend(dialog, LBM_GETSELCOUNT));
  if (count <= 0) {
    count = 0;
    return nullptr;
  }
  int* items = count <= kRoomForSelection
                   ? room
                   : static_cast<int*>(allocBlock(count * static_cast<int32_t>(sizeof(int))));
  if (!items) {
    count = -1;
    return nullptr;
  }
  count = static_cast<int>(listSend(dialog, LBM_GETSELITEMS, static_cast<uintptr_t>(count),
                                    reinterpret_cast<intptr_t>(items)));
  return items;
}

// A new block of newCount records holding the first keepCount of `old`;
// nullptr when none could be had (old is then untouched).
PatternRecord* grownArray(PatternRecord* old, int32_t keepCount, int32_t newCount) {
  void* block = resizeBlock(old, keepCount * kRecordBytes, newCount * kRecordBytes);
  if (!block || block == old) return nullptr;
  return static_cast<PatternRecord*>(block);
}

}  // namespace

//--- adding -----------------------------------------------------------------------

ResultCode addPattern(Port& dialog, EditorState& state, const uint8_t* name) {
  const int32_t count = arrayCount(state);
  PatternRecord* block = grownArray(state.patterns, count, count + 1);
  if (!block) return RESULT_OUT_OF_MEMORY;
  state.patterns = block;

  PatternRecord& record = block[count];
  copyGrid(state.workGrid, record.cells);
  record.reserved = 0;
  record.id = ++state.nextId;
  state.currentPatternId = record.id;
  record.size = state.currentSize;
  copyPStringMax(record.name, name, kMaxNameLength);
  state.patternCount = count + 1;
  const int32_t id = record.id;

  const bool distinct = sortPatterns(state);
  insertItem(dialog, state, positionOf(state, id));
  if (!distinct) mirrorPatternList(dialog, state);
  selectOnlyItem(dialog, positionOf(state, id));
  refreshCurrentPattern(state);
  markChanged(state, id);
  return RESULT_OK;
}

ResultCode newPattern(Port& dialog, EditorState& state) {
  CellGrid previousUndo;
  copyGrid(state.undoGrid, previousUndo);
  copyGrid(state.workGrid, state.undoGrid);
  uint8_t name[256];
  makeDefaultName(state, name);
  clearGrid(state.workGrid);
  const ResultCode result = addPattern(dialog, state, name);
  if (result != RESULT_OK) {
    // The editor goes on showing the pattern it showed, undo point included.
    copyGrid(state.undoGrid, state.workGrid);
    copyGrid(previousUndo, state.undoGrid);
  }
  return result;
}

//--- renaming ---------------------------------------------------------------------

bool confirmReplace(Port& dialog, const uint8_t* name) {
  char terminated[257];
  std::memcpy(terminated, name + 1, name[0]);
  terminated[name[0]] = 0;
  char text[512];
  std::snprintf(text, sizeof text, loadText(STR_CONFIRM_REPLACE), terminated);
  return dialog.messageBox(BoxOwner::None, text, loadText2(STR_CONFIRM_CAPTION),
                           BOX_YESNO | BOX_ICON_QUESTION) == ANSWER_YES;
}

bool askNewPatternName(Port& dialog, EditorState& state, uint8_t* name, PatternRecord*& replaced) {
  PatternRecord* const self = replaced;
  for (;;) {
    replaced = nullptr;  // each answer is judged afresh
    uint8_t text[256];
    copyPString(text, name);
    if (!dialog.askPatternName(state, text)) return false;
    bool again = false;
    for (int32_t i = 0; i < arrayCount(state); ++i) {
      PatternRecord& record = state.patterns[i];
      if (comparePString(record.name, text) != 0) continue;
      if (&record == self) {
        replaced = self;
        continue;
      }
      if (confirmReplace(dialog, text)) {
        replaced = &record;
      } else {
        again = true;
      }
      break;
    }
    if (again) continue;
    copyPStringMax(name, text, kMaxNameLength);
    return true;
  }
}

ResultCode renameSelectedPattern(Port& dialog, EditorState& state) {
  const int i = listCurrentItem(dialog);
  if (i < 0 || i >= arrayCount(state)) return RESULT_OK;
  PatternRecord* record = &state.patterns[i];
  const int32_t id = record->id;

  uint8_t name[256];
  copyPString(name, record->name);
  PatternRecord* replaced = record;
  if (!askNewPatternName(dialog, state, name, replaced)) return RESULT_NONE;
  if (replaced == record) return RESULT_OK;  // its own name: nothing changes
  const bool renamed = comparePString(name, record->name) != 0;
  if (!renamed && !replaced) return RESULT_OK;  // a longer text cut back to the same name

  if (replaced) {
    const int32_t replacedId = replaced->id;
    const ResultCode result = removePattern(dialog, state, replaced, false);
    if (result != RESULT_OK) return result;  // out of memory: nothing has changed
    for (int j = listCount(dialog) - 1; j >= 0; --j) {
      if (listSend(dialog, LBM_GETITEMDATA, static_cast<uintptr_t>(j)) == replacedId) {
        listSend(dialog, LBM_DELETESTRING, static_cast<uintptr_t>(j));
        break;
      }
    }
    record = findRecordById(&state, id);
  }
  bool distinct;
  if (renamed) {
    copyPStringMax(record->name, name, kMaxNameLength);
    listSend(dialog, LBM_DELETESTRING, static_cast<uintptr_t>(positionOf(state, id)));
    distinct = sortPatterns(state);
    insertItem(dialog, state, positionOf(state, id));
  } else {
    distinct = sortPatterns(state);
  }
  if (!distinct) mirrorPatternList(dialog, state);
  selectOnlyItem(dialog, positionOf(state, id));
  refreshCurrentPattern(state);
  invalidateControl(dialog, IDC_PATTERN_LIST);
  markChanged(state, id);
  loadSelectedPattern(dialog, state, true);
  return RESULT_OK;
}

//--- removing ---------------------------------------------------------------------

ResultCode removePattern(Port& dialog, EditorState& state, PatternRecord* record, bool sort) {
  const int32_t count = arrayCount(state);
  if (!record || record < state.patterns || record >= state.patterns + count) return RESULT_OK;
  PatternRecord* block = nullptr;
  if (count > 1) {
    block = static_cast<PatternRecord*>(allocBlock((count - 1) * kRecordBytes));
    if (!block) return RESULT_OUT_OF_MEMORY;
  }
  markChanged(state, record->id);
  record->id = 0;
  int32_t copied = 0;
  for (int32_t i = 0; i < count && copied < count - 1; ++i) {
    if (state.patterns[i].id != 0) copyRecord(state, state.patterns[i], block[copied++], KEEP_ID);
  }
  freeBlock(state.patterns);
  state.patterns = block;
  state.patternCount = copied;
  if (sort) sortPatterns(state);
  refreshCurrentPattern(state);
  return RESULT_OK;
}

ResultCode deleteSelectedPatterns(Port& dialog, EditorState& state) {
  int room[kRoomForSelection];
  int selectedCount = 0;
  int* selected = selectedItems(dialog, room, selectedCount);
  if (selectedCount < 0) return RESULT_OUT_OF_MEMORY;
  if (selectedCount == 0) return RESULT_OK;
  const int32_t count = arrayCount(state);
  const int first = selected[0];
  int32_t dropped = 0;
  for (int s = 0; s < selectedCount; ++s) dropped += selected[s] < count ? 1 : 0;

  const int32_t remaining = count - dropped;
  PatternRecord* block = nullptr;
  if (remaining > 0) {
    block = static_cast<PatternRecord*>(allocBlock(remaining * kRecordBytes));
    if (!block) {  // nothing marked, nothing removed
      if (selected != room) freeBlock(selected);
      return RESULT_OUT_OF_MEMORY;
    }
  }
  for (int s = selectedCount - 1; s >= 0; --s) {
    const int i = selected[s];
    if (i < count) {
      markChanged(state, state.patterns[i].id);
      state.patterns[i].id = 0;
    }
    listSend(dialog, LBM_DELETESTRING, static_cast<uintptr_t>(i));
  }
  if (selected != room) freeBlock(selected);

  int32_t copied = 0;
  for (int32_t i = 0; i < count && copied < remaining; ++i) {
    if (state.patterns[i].id != 0) copyRecord(state, state.patterns[i], block[copied++], KEEP_ID);
  }
  freeBlock(state.patterns);
  state.patterns = block;
  state.patternCount = copied;
  if (!block) {
    // Everything went; the editor's id names no record until one is loaded.
    state.currentSize = 2;
    state.currentPattern = nullptr;
    invalidateControl(dialog, IDC_GRID);
    return RESULT_OK;
  }
  if (!sortPatterns(state)) mirrorPatternList(dialog, state);
  refreshCurrentPattern(state);

  const int m = listCount(dialog);
  selectOnlyItem(dialog, first < m ? first : m - 1);
  invalidateControl(dialog, IDC_PATTERN_LIST);
  loadSelectedPattern(dialog, state, true);
  return RESULT_OK;
}

//--- clipboard --------------------------------------------------------------------

ResultCode copySelectedPatterns(Port& dialog, EditorState& state) {
  int room[kRoomForSelection];
  int k = 0;
  int* selected = selectedItems(dialog, room, k);
  if (k < 0) return RESULT_OUT_OF_MEMORY;
  if (k == 0) return RESULT_OK;
  void* block = resizeBlock(state.clipboard, 0, k * kRecordBytes);
  if (!block || block == state.clipboard) {
    if (selected != room) freeBlock(selected);
    return RESULT_OUT_OF_MEMORY;
  }
  state.clipboard = static_cast<PatternRecord*>(block);
  int copied = 0;
  for (int s = k - 1; s >= 0; --s) {  // from the last selected item up, as ever
    if (selected[s] < arrayCount(state))
      copyRecord(state, state.patterns[selected[s]], state.clipboard[copied++], KEEP_ID);
  }
  if (selected != room) freeBlock(selected);
  state.clipboardCount = copied;
  return RESULT_OK;
}

int32_t appendPastedRecords(EditorState& state, PatternRecord* source, int32_t count) {
  const int32_t had = arrayCount(state);
  PatternRecord* block = grownArray(state.patterns, had, had + count);
  if (!block) return -1;
  state.patterns = block;
  // New ids run upwards from here, so the pasted records are told by id.
  const int32_t firstId = state.nextId + 1;
  for (int32_t c = 0; c < count; ++c) {
    makePastedName(state, source[c].name);
    copyRecord(state, source[c], state.patterns[state.patternCount], NEW_ID);
    state.patternCount += 1;
  }
  return firstId;
}

ResultCode pasteRecords(Port& dialog, EditorState& state, PatternRecord* source, int32_t count) {
  if (!source || count <= 0) return RESULT_OK;
  const int32_t firstId = appendPastedRecords(state, source, count);
  if (firstId < 0) return RESULT_OUT_OF_MEMORY;
  listSend(dialog, LBM_SETSEL, 0, -1);
  const int32_t lastId = state.nextId;

  const bool distinct = sortPatterns(state);
  for (int32_t k = 0; k < state.patternCount; ++k) {
    if (state.patterns[k].id < firstId) continue;
    insertItem(dialog, state, k);
    listSend(dialog, LBM_SETSEL, 1, k);
  }
  if (!distinct) mirrorPatternList(dialog, state);
  listSend(dialog, LBM_SETCARETINDEX, static_cast<uintptr_t>(positionOf(state, lastId)));
  refreshCurrentPattern(state);
  invalidateControl(dialog, IDC_PATTERN_LIST);
  loadSelectedPattern(dialog, state, true);
  markChanged(state, lastId);
  return RESULT_OK;
}

ResultCode pastePatterns(Port& dialog, EditorState& state) {
  return pasteRecords(dialog, state, state.clipboard, state.clipboardCount);
}

ResultCode cutSelectedPatterns(Port& dialog, EditorState& state) {
  // What could not be copied is not deleted.
  ResultCode result = copySelectedPatterns(dialog, state);
  if (result == RESULT_OK) result = deleteSelectedPatterns(dialog, state);
  invalidateControl(dialog, IDC_PATTERN_LIST);
  return result;
}
