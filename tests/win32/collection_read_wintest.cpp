// Reading a collection into a real list box: the items go in without the
// list redrawing, and afterwards it redraws again, with a scroll bar that
// covers every item.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "support/memory.h"
#include "tests/win32/collection_win32_support.h"
#include "tests/win32/real_list_window.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {

// Records "Muster 00" .. in a folder of their own, written as the plug-in
// writes them; the state is left empty, the list untouched.
struct ReadFixture {
  Win32TempFolder folder;
  RealListWindow window;
  ScriptedWin32Port port{window};
  EditorState state{};

  explicit ReadFixture(int count) {
    initEditorState(state);
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s",
                  folder.path.c_str());
    auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
    std::strcpy(entry->fileName, "Viele.col");
    appendCollection(state, entry);
    state.currentCollection = entry;
    state.patterns = static_cast<PatternRecord*>(allocBlock(count * sizeof(PatternRecord)));
    for (int k = 0; k < count; ++k) {
      PatternRecord& r = state.patterns[k];
      r.name[0] = static_cast<uint8_t>(
          std::snprintf(reinterpret_cast<char*>(r.name + 1), 31, "Muster %02d", k));
      r.size = 4;
      r.id = ++state.nextId;
    }
    state.patternCount = count;
    entry->dirty = 1;
    EXPECT_EQ(writeCollection(port, state, false), 0);
  }
  ~ReadFixture() { releaseEditorState(state); }

  int scrollItems() {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(window.list, SB_VERT, &info)) return -1;
    return info.nMax - info.nMin + 1;
  }
};

TEST(CollectionReadOnRealList, TheListRedrawsAgainWithAScrollBarForEveryItem) {
  ReadFixture f(60);
  ASSERT_NE(f.window.list, nullptr);
  ASSERT_EQ(readCollection(f.port, f.state), 0);
  EXPECT_EQ(listCount(f.port), 60);
  EXPECT_EQ(f.scrollItems(), 60);
  EXPECT_TRUE(f.port.script.wasInvalidated(IDC_PATTERN_LIST));
  // An item added now moves the scroll bar at once: the list redraws.
  listAddName(f.port, reinterpret_cast<const uint8_t*>("\x03Neu"));
  EXPECT_EQ(f.scrollItems(), 61);
}

TEST(CollectionReadOnRealList, ReadingAgainReplacesTheItems) {
  ReadFixture f(25);
  ASSERT_EQ(readCollection(f.port, f.state), 0);
  ASSERT_EQ(readCollection(f.port, f.state), 0);
  EXPECT_EQ(listCount(f.port), 25);
  EXPECT_EQ(f.scrollItems(), 25);
}

}  // namespace
