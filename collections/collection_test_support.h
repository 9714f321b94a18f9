#ifndef PATCHWERK_COLLECTIONS_COLLECTION_TEST_SUPPORT_H
#define PATCHWERK_COLLECTIONS_COLLECTION_TEST_SUPPORT_H
// For the native collection tests: an EditorState over a temporary
// collections folder, and the bytes of a collection file built by hand from
// the format's tables (big-endian integers, colour components least
// significant byte first).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collections/collection_list.h"
#include "support/memory.h"
#include "tests/temp_folder.h"
#include "ui/editor_state.h"

inline std::string be32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 8), static_cast<char>(u)};
}
inline std::string le32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
}
inline std::string le16(uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string cellBytes(int32_t colorIndex, uint16_t r, uint16_t g, uint16_t b) {
  return be32(colorIndex) + le16(r) + le16(g) + le16(b) + std::string(2, '\0');
}
// A record of the file: the name in a 32-byte field, 64 cells (each
// colorIndex `index`, colour r, g, b), reserved, id, size.
inline std::string recordBytes(const std::string& name, int32_t size, int32_t id = 0,
                               int32_t index = 0, uint16_t r = 255, uint16_t g = 255,
                               uint16_t b = 255) {
  std::string field(32, '\0');
  field[0] = static_cast<char>(name.size());
  field.replace(1, name.size(), name);
  std::string out = field;
  for (int i = 0; i < 64; ++i) out += cellBytes(index, r, g, b);
  return out + be32(0) + be32(id) + be32(size);
}

inline std::string pstringText(const uint8_t* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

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
