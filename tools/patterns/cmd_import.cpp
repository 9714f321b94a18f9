// import: PNG or BMP tiles of 2x2 to 8x8 pixels become patterns of the
// collection by the import rule (patterns/pattern_import.h), with the web
// palette or the colour table of --palette; named after their files and
// added as pasted patterns are. Every file is checked before anything is
// written: one unusable file and the collection stays as it was.
#include <cstdio>
#include <vector>

#include "colour/colour_table.h"
#include "colour/image_decode.h"
#include "colour/palette_readers.h"
#include "patterns/pattern_import.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_names.h"
#include "patterns/pattern_record.h"
#include "support/memory.h"
#include "tools/patterns/commands.h"
#include "tools/patterns/text_encoding.h"
#include "tools/patterns/tool_run.h"

namespace {
// The file's name without its folder and its last extension, in Windows-1252.
std::string nameFromPath(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return cp1252FromUtf8(name);
}

// Puts the table of the palette file in use, at the head of the state's
// list (which frees it).
bool usePalette(ToolRun& run, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    error = "cannot read the palette " + path + " (a regular file of at most 64 MiB)";
    return false;
  }
  auto* table = static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
  auto* colors = static_cast<uint8_t*>(allocBlock(kPaletteBytes));
  if (!table || !colors) {
    freeBlock(table);
    freeBlock(colors);
    error = "out of memory";
    return false;
  }
  const int32_t size = static_cast<int32_t>(bytes.size());
  table->colors = colors;
  table->count = readPaletteColors(choosePaletteFormat(path.c_str(), bytes.data(), size),
                                   bytes.data(), size, colors);
  table->next = run.state->colorTables;
  run.state->colorTables = table;
  run.state->currentTable = table;
  if (table->count == 0) {
    error = "no colours could be read from the palette " + path;
    return false;
  }
  return true;
}

bool patternFromFile(ToolRun& run, const std::string& path, PatternRecord& record,
                     std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    error = "cannot read " + path + " (a regular file of at most 64 MiB)";
    return false;
  }
  DecodedImage image{};
  if (!decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), image)) {
    error = path + " is no PNG or BMP image that can be read";
    return false;
  }
  bool made = false;
  if (image.rows < image.height) {
    error = path + " is damaged";
  } else if (!isPatternImageSize(image.width, image.height)) {
    error = path + " is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels: a pattern is square, 2x2 to 8x8 pixels";
  } else if (patternFromImage(*run.state, image.rgb, image.width, image.height,
                              nameFromPath(path).c_str(), record) != RESULT_OK) {
    error = "out of memory";
  } else {
    made = true;
  }
  freeDecodedImage(image);
  return made;
}
}  // namespace

int importCommand(const std::string& pluginDir, const std::string& collection,
                  const std::vector<std::string>& files, const std::string* palette) {
  ToolRun run(pluginDir);
  std::string error;
  if (!openCollection(run, collection, error) || (palette && !usePalette(run, *palette, error))) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return EXIT_FILE;
  }
  std::vector<PatternRecord> records(files.size());
  bool allMade = true;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!patternFromFile(run, files[i], records[i], error)) {
      std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
      allMade = false;
    }
  }
  if (!allMade) {
    std::fprintf(stderr, "patchwerk: nothing imported; %s is unchanged\n", collection.c_str());
    return EXIT_FILE;
  }
  if (!addToCollection(run, records.data(), static_cast<int32_t>(records.size()), error)) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return EXIT_FILE;
  }
  for (size_t i = 0; i < files.size(); ++i)
    std::printf("%s -> %s\n", files[i].c_str(), patternName(records[i].name).c_str());
  return EXIT_DONE;
}
