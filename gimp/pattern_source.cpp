#include "gimp/pattern_source.h"

#include <cstdio>

#include "collections/collection_list.h"
#include "patterns/generate.h"
#include "support/file_io.h"
#include "support/string_table.h"
#include "tools/patterns/text_encoding.h"
#include "tools/patterns/tool_run.h"
#include "ui/editor_state.h"

PatternSource defaultPatternSource() { return PatternSource{defaultPluginDir()}; }

std::vector<std::string> listCollections(const PatternSource& source) {
  ToolRun run(source.pluginDir);
  std::vector<std::string> names = collectionNames(run);
  if (names.empty()) {
    // A new user: the folders as the plug-in makes them at its first start.
    makeFolder(source.pluginDir.c_str());
    makeFolder(run.state->collectionsFolder);
    createDefaultCollection(run.port, *run.state);
    names = collectionNames(run);
  }
  return names;
}

namespace {
// Opens the collection; the message, in the plug-in's language, tells a
// collection that is not there from one that cannot be read.
bool open(ToolRun& run, const std::string& collection, std::string& error) {
  std::string detail;
  if (openCollection(run, collection, detail)) return true;
  bool exists = false;
  for (const std::string& name : collectionNames(run)) exists = exists || name == collection;
  error = "Die Sammlung „" + collection + "“ " +
          (exists ? "kann nicht gelesen werden" : "gibt es nicht") + " (" +
          run.collectionsFolder() + ")";
  return false;
}
}  // namespace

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
  for (int c = 0; c < 3; ++c) state.targetColor[c] = rgb[c];
  const int32_t before = state.patternCount;
  generateMixedPattern(run.port, state, size);
  if (state.patternCount == before || !state.currentPattern) {
    error = "Für diese Farbe konnte kein Muster erzeugt werden";
    return false;
  }
  name = recordName(*state.currentPattern);
  std::string detail;
  if (saveCollection(run, detail)) return true;
  char text[512];
  std::snprintf(text, sizeof text, loadText(STR_CANNOT_SAVE), cp1252FromUtf8(collection).c_str());
  error = utf8FromCp1252(text);
  return false;
}

std::string recordName(const PatternRecord& record) { return patternName(record.name); }
