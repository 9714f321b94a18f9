#ifndef PATCHWERK_TESTS_SCENARIOS_COLLECTION_TEST_SUPPORT_H
#define PATCHWERK_TESTS_SCENARIOS_COLLECTION_TEST_SUPPORT_H
// For the native collection tests: an EditorState over a temporary
// collections folder.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collections/collection_list.h"
#include "support/memory.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "tests/temp_folder.h"
#include "ui/editor_state.h"

// An EditorState whose collections folder is a fresh temporary folder.
struct CollectionFixture {
  TempFolder folder;
  std::unique_ptr<EditorState> owned{new EditorState()};
  EditorState& state = *owned;
  uint8_t lastCollection[256] = {0};
  long blocksBefore = liveBlockCount();

  CollectionFixture() {
    std::memset(&state, 0, sizeof state);
    std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s",
                  folder.path.c_str());
    state.lastCollectionName = lastCollection;
  }
  ~CollectionFixture() { releaseEditorState(state); }

  // Appends an entry for fileName (no file is made) and returns it.
  CollectionEntry* addEntry(const std::string& fileName) {
    auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
    std::snprintf(entry->fileName, sizeof entry->fileName, "%s", fileName.c_str());
    appendCollection(state, entry);
    return entry;
  }
  std::string path(const std::string& name) const { return folder.file(name); }
  std::vector<std::string> entryNames() const {
    std::vector<std::string> names;
    for (CollectionEntry* e = state.collections; e; e = e->next) names.push_back(e->fileName);
    return names;
  }
};

#endif
