// Reading a collection into a real list box: the items go in without the
// list redrawing, and afterwards it redraws again, with a scroll bar that
// covers every item. The opening's read of 50,000 patterns, read ahead on a
// thread of its own, gives the records the file holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "model/collection_codec.h"
#include "model/collection_prefetch.h"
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

// Names in file order, every size and cells that differ from record to
// record, so that a record out of place or a byte out of order shows.
TEST(CollectionReadOnRealList, OpeningOnFiftyThousandPatternsGivesTheFilesRecords) {
  constexpr int kCount = 50000;
  ReadFixture f(0);
  freeBlock(f.state.patterns);
  f.state.patterns = static_cast<PatternRecord*>(allocBlock(kCount * sizeof(PatternRecord)));
  for (int k = 0; k < kCount; ++k) {
    PatternRecord& r = f.state.patterns[k];
    r.name[0] = static_cast<uint8_t>(
        std::snprintf(reinterpret_cast<char*>(r.name + 1), 31, "Muster %05d", k));
    r.size = 2 + k % 7;
    for (int c = 0; c < 64; ++c) r.cells.cells[c].colorIndex = (k * 7 + c) % 256;
    r.id = ++f.state.nextId;
  }
  f.state.patternCount = kCount;
  f.state.currentCollection->dirty = 1;
  ASSERT_EQ(writeCollection(f.port, f.state, false), 0);
  std::ifstream in(f.folder.file("Viele.col"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // Read ahead for this file, and for another one the opening then does not read.
  for (const char* prefetched : {"Viele.col", "Andere.col"}) {
    SCOPED_TRACE(prefetched);
    const long live = liveBlockCount();
    CollectionPrefetch prefetch{};
    startCollectionPrefetch(prefetch, f.state.collectionsFolder, prefetched);
    f.state.prefetch = &prefetch;
    int32_t ids = f.state.nextId;
    ASSERT_EQ(readCollection(f.port, f.state), 0);
    EXPECT_EQ(f.state.prefetch, nullptr);
    PatternRecord* expected = nullptr;
    int32_t count = 0, version = 0;
    ASSERT_EQ(decodeCollection(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int32_t>(bytes.size()), ids, expected, count, version),
              0);
    ASSERT_EQ(count, kCount);
    ASSERT_EQ(f.state.patternCount, kCount);
    ASSERT_EQ(listCount(f.port), kCount);
    int differing = 0;
    for (int k = 0; k < kCount; ++k) {
      char text[64] = "";
      SendMessageA(f.window.list, LB_GETTEXT, k, reinterpret_cast<LPARAM>(text));
      const PatternRecord& r = f.state.patterns[k];
      const bool same =
          std::memcmp(&r, &expected[k], sizeof r) == 0 &&
          std::string(text) == std::string(reinterpret_cast<const char*>(expected[k].name + 1),
                                           expected[k].name[0]) &&
          SendMessageA(f.window.list, LB_GETITEMDATA, k, 0) == expected[k].id;
      if (!same && ++differing <= 3) ADD_FAILURE() << "record " << k << " (" << text << ")";
    }
    EXPECT_EQ(differing, 0);
    freeBlock(expected);
    dropCollectionPrefetch(prefetch);
    // The records of this read are the only new block.
    EXPECT_EQ(liveBlockCount(), live);
  }
}

}  // namespace
