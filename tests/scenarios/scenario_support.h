#ifndef PATCHWERK_TESTS_SCENARIOS_SCENARIO_SUPPORT_H
#define PATCHWERK_TESTS_SCENARIOS_SCENARIO_SUPPORT_H
// What the pattern scenarios share. A scenario takes the harness
// (tests/scenarios/harness.h): the port it works through, and the ModelPort
// that scripts its questions and records them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "collections/collection_list.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "support/memory.h"
#include "tests/model/model_port.h"
#include "tests/scenarios/harness.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace scenario {

// A dialog's state with the web palette and one current collection; all of
// it released, and checked for leaks, at the end.
struct Session {
  EditorState state{};
  long blocksBefore;
  Session() : blocksBefore(liveBlockCount()) {
    initEditorState(state);
    auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
    std::strcpy(entry->fileName, "Test.col");
    appendCollection(state, entry);
    state.currentCollection = entry;
  }
  ~Session() {
    releaseEditorState(state);
    EXPECT_EQ(liveBlockCount(), blocksBefore) << "blocks leaked";
  }
  bool dirty() const { return state.currentCollection->dirty != 0; }
  void clean() { state.currentCollection->dirty = 0; }
};

inline std::vector<uint8_t> pstring(const std::string& text) {
  std::vector<uint8_t> p(257, 0);
  p[0] = static_cast<uint8_t>(text.size());
  std::memcpy(p.data() + 1, text.data(), text.size());
  return p;
}

inline std::string text(const uint8_t* name) {
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

inline std::vector<std::string> names(const EditorState& state) {
  std::vector<std::string> all;
  for (int32_t i = 0; state.patterns && i < state.patternCount; ++i)
    all.push_back(text(state.patterns[i].name));
  return all;
}

inline std::vector<std::string> clipboardNames(const EditorState& state) {
  std::vector<std::string> all;
  for (int32_t i = 0; state.clipboard && i < state.clipboardCount; ++i)
    all.push_back(text(state.clipboard[i].name));
  return all;
}

inline std::vector<int> selectedItems(Port& port) {
  std::vector<int> selected;
  for (int i = 0; i < listCount(port); ++i) {
    if (listSend(port, LBM_GETSEL, static_cast<uintptr_t>(i)) > 0) selected.push_back(i);
  }
  return selected;
}

inline void selectItems(Port& port, const std::vector<int>& items) {
  listSend(port, LBM_SETSEL, 0, -1);
  for (int i : items) listSend(port, LBM_SETSEL, 1, i);
}

inline std::string itemText(Port& port, int i) {
  char buffer[300] = "";
  const intptr_t n =
      listSend(port, LBM_GETTEXT, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(buffer));
  return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<size_t>(n));
}

// The invariants of the pattern list: item k shows record k and carries its
// id; ids unique and never 0; the array in name order.
inline void expectMirrors(Port& port, const EditorState& state) {
  const int count = state.patterns ? state.patternCount : 0;
  ASSERT_EQ(listCount(port), count);
  std::set<int32_t> ids;
  for (int k = 0; k < count; ++k) {
    const PatternRecord& record = state.patterns[k];
    EXPECT_EQ(listSend(port, LBM_GETITEMDATA, static_cast<uintptr_t>(k)), record.id)
        << "item " << k;
    EXPECT_EQ(itemText(port, k), text(record.name)) << "item " << k;
    EXPECT_NE(record.id, 0) << "record " << k;
    EXPECT_TRUE(ids.insert(record.id).second) << "id " << record.id << " twice";
    if (k > 0) {
      EXPECT_LE(comparePatternNames(0, &state.patterns[k - 1], &record), 0) << "order at " << k;
    }
  }
}

inline int16_t add(Port& port, EditorState& state, const std::string& name) {
  return addPattern(port, state, pstring(name).data());
}

inline void addAll(Port& port, EditorState& state, const std::vector<std::string>& all) {
  for (const std::string& name : all) ASSERT_EQ(add(port, state, name), 0);
}

inline int32_t idOf(const EditorState& state, const std::string& name) {
  for (int32_t i = 0; state.patterns && i < state.patternCount; ++i) {
    if (text(state.patterns[i].name) == name) return state.patterns[i].id;
  }
  return 0;
}

}  // namespace scenario

#endif
