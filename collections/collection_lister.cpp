#include "collections/collection_lister.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/collection_codec.h"
#include "model/collection_store.h"
#include "patterns/pattern_names.h"
#include "support/paths.h"
#include "support/sort.h"
#include "support/string_table.h"

std::string shownText(const char* text, int length) {
  std::string bytes(text, static_cast<size_t>(length));
  for (char& c : bytes) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  std::string utf8(bytes.size() * 3 + 1, '\0');
  if (!cp1252ToUtf8(bytes.c_str(), &utf8[0], static_cast<int>(utf8.size()))) return bytes;
  utf8.resize(std::strlen(utf8.c_str()));
  return utf8;
}

namespace {
void collectName(const char* fileName, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(fileName);
}

std::string shownName(const char* text) {
  return shownText(text, static_cast<int>(std::strlen(text)));
}

std::string describeOne(const char* folder, const std::string& fileName, bool withPatterns) {
  char name[256];
  collectionDisplayName(fileName.c_str(), name, sizeof name);
  int32_t ids = 0;
  StoredCollection read{};
  const StoreResult result = readStoredCollection(folder, fileName.c_str(), ids, read);
  std::string text = shownName(name) + "  (" + std::to_string(read.count) + ")\n";
  if (read.version > kNewestCollectionVersion) {
    char note[512];
    std::snprintf(note, sizeof note, "%s (%s)", stringTableText(STR_BAD_VERSION), fileName.c_str());
    text += "  (" + shownName(note) + ")\n";
  }
  if (result != STORE_OK) {
    char note[512];
    std::snprintf(note, sizeof note, stringTableText(STR_CANNOT_READ), fileName.c_str());
    text += "  (" + shownName(note) + ")\n";
  }
  if (withPatterns && read.count > 0) {
    sortRecords(read.records, static_cast<uint32_t>(read.count), sizeof(PatternRecord),
                comparePatternNames, 0);
    for (int32_t i = 0; i < read.count; ++i) {
      const PatternRecord& p = read.records[i];
      text += "  " + shownText(reinterpret_cast<const char*>(p.name + 1), p.name[0]) + "\t" +
              std::to_string(p.size) + "x" + std::to_string(p.size) + "\n";
    }
  }
  releaseStoredCollection(read);
  return text;
}
}  // namespace

std::string collectionListing(const char* folder, bool withPatterns) {
  std::vector<std::string> fileNames;
  scanStoredCollections(folder, collectName, &fileNames);
  if (fileNames.empty())
    return "(no collections yet: the dialog makes \"" + shownName(stringTableText(STR_COLLECTION)) +
           "\")\n";
  std::sort(fileNames.begin(), fileNames.end());
  std::string text;
  for (const std::string& fileName : fileNames) text += describeOne(folder, fileName, withPatterns);
  return text;
}
