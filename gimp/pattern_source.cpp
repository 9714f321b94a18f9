#include "gimp/pattern_source.h"

#include <algorithm>
#include <cstdio>

#include "colour/colour_table.h"
#include "colour/mix.h"
#include "model/collection_store.h"
#include "patterns/pattern_names.h"
#include "support/file_io.h"
#include "support/string_table.h"
#include "tools/patterns/text_encoding.h"
#include "tools/patterns/tool_run.h"
#include "ui/editor_state.h"

PatternSource defaultPatternSource() { return PatternSource{defaultPluginDir()}; }

namespace {
// Opens the collection; the message, in the plug-in's language, tells a
// collection that is not there from one that cannot be read.
bool open(ToolRun& run, const std::string& collection, std::string& error) {
  std::string detail;
  if (openCollection(run, collection, detail)) return true;
  const std::vector<std::string> names = collectionNames(run);
  const bool exists = std::find(names.begin(), names.end(), collection) != names.end();
  error = "Die Sammlung „" + collection + "“ " +
          (exists ? "kann nicht gelesen werden" : "gibt es nicht") + " (" +
          run.collectionsFolder() + ")";
  return false;
}
}  // namespace

std::vector<std::string> listCollections(const PatternSource& source) {
  ToolRun run(source.pluginDir);
  std::vector<std::string> names = collectionNames(run);
  if (names.empty()) {
    // A new user: the folders and the default collection, as the plug-in
    // makes them at its first start.
    makeFolder(source.pluginDir.c_str());
    makeFolder(run.state->collectionsFolder);
    char fileName[256];
    if (collectionFileName(loadText(STR_COLLECTION), fileName, sizeof fileName))
      createStoredCollection(run.state->collectionsFolder, fileName);
    names = collectionNames(run);
  }
  return names;
}

bool readPatterns(const PatternSource& source, const std::string& collection,
                  std::vector<PatternRecord>& patterns, std::string& error) {
  ToolRun run(source.pluginDir);
  if (!open(run, collection, error)) return false;
  const EditorState& state = *run.state;
  patterns.assign(state.patterns, state.patterns + state.patternCount);
  return true;
}

bool findPattern(const PatternSource& source, const std::string& collection,
                 const std::string& pattern, PatternRecord& found, std::string& error) {
  std::vector<PatternRecord> patterns;
  if (!readPatterns(source, collection, patterns, error)) return false;
  for (const PatternRecord& record : patterns) {
    if (recordName(record) == pattern) {
      found = record;
      return true;
    }
  }
  error = "Die Sammlung „" + collection + "“ hat kein Muster „" + pattern + "“";
  return false;
}

bool addMixedPattern(const PatternSource& source, const std::string& collection,
                     const uint8_t rgb[3], int size, std::string& name, std::string& error) {
  ToolRun run(source.pluginDir);
  if (!open(run, collection, error)) return false;
  EditorState& state = *run.state;
  const ColorTable& table = *state.currentTable;  // the web palette
  int32_t cells[64];
  if (!mixPattern(table.colors, table.count, rgb, size, cells)) {
    error = "Für diese Farbe konnte kein Muster erzeugt werden";
    return false;
  }
  // The pattern as the generator paints it, named as the generator names it;
  // the store adds it to what the file holds now.
  PatternRecord record{};
  makeDefaultName(state, record.name);
  record.size = size;
  for (int i = 0; i < 64; ++i) {
    PatternCell& cell = record.cells.cells[i];
    cell.colorIndex = cells[i];
    for (int c = 0; c < 3; ++c) cell.cellColor[c] = table.colors[3 * cells[i] + c];
  }
  std::string detail;
  if (!addToCollection(run, &record, 1, detail)) {
    char text[512];
    std::snprintf(text, sizeof text, loadText(STR_CANNOT_SAVE), cp1252FromUtf8(collection).c_str());
    error = utf8FromCp1252(text);
    return false;
  }
  name = recordName(record);
  return true;
}

std::string recordName(const PatternRecord& record) { return patternName(record.name); }
