// import: PNG, BMP or GIMP pattern tiles of 2x2 to 8x8 pixels (K times
// that with --scale K, as export writes them) become patterns of the
// collection by the import rule (patterns/pattern_import.h), with the web
// palette or the colour table of --palette; named after their files and
// added as pasted patterns are. Every file is checked before anything is
// written: one unusable file and the collection stays as it was.
#include <algorithm>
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
#include "tools/patterns/gimp_pattern.h"
#include "tools/patterns/text_encoding.h"
#include "tools/patterns/tool_run.h"

namespace {
// The file's name without its folder and its last extension, in
// Windows-1252; says so when characters that it lacks became '?'.
std::string nameFromPath(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  const std::string converted = cp1252FromUtf8(name);
  if (utf8FromCp1252(converted) != name)
    std::fprintf(stderr,
                 "patchwerk: %s: characters that Windows-1252 lacks became '?' in the name\n",
                 path.c_str());
  return converted;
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

// The file's pixels as RGB: a PNG, a BMP or a GIMP pattern.
bool readPixels(const std::string& path, std::vector<uint8_t>& rgb, int32_t& width, int32_t& height,
                std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    error = "cannot read " + path + " (a regular file of at most 64 MiB)";
    return false;
  }
  if (looksLikeGimpPattern(bytes.data(), bytes.size())) {
    if (readGimpPattern(bytes.data(), bytes.size(), rgb, width, height, error)) return true;
    error = path + " " + error;
    return false;
  }
  DecodedImage image{};
  if (!decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), image)) {
    error = path + " is no PNG, BMP or GIMP pattern that can be read";
    return false;
  }
  const bool whole = image.rows == image.height;
  if (whole) {
    rgb.assign(image.rgb, image.rgb + 3 * static_cast<size_t>(image.width) * image.height);
    width = image.width;
    height = image.height;
  } else {
    error = path + " is damaged";
  }
  freeDecodedImage(image);
  return whole;
}

// An export of --scale K back to one pixel a cell: every KxK block one colour.
bool shrink(const std::string& path, int scale, std::vector<uint8_t>& rgb, int32_t& width,
            int32_t& height, std::string& error) {
  if (width % scale != 0 || height % scale != 0) {
    error = path + " is " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels, not a multiple of --scale " + std::to_string(scale);
    return false;
  }
  const int32_t w = width / scale, h = height / scale;
  std::vector<uint8_t> out(3 * static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        const uint8_t v = rgb[3 * (static_cast<size_t>(y) * width + x) + c];
        uint8_t& cell = out[3 * (static_cast<size_t>(y / scale) * w + x / scale) + c];
        if (y % scale == 0 && x % scale == 0) {
          cell = v;
        } else if (cell != v) {
          error = path + " is not enlarged " + std::to_string(scale) +
                  " times: its block at pixel " + std::to_string(x) + "," + std::to_string(y) +
                  " has more than one colour";
          return false;
        }
      }
  rgb.swap(out);
  width = w;
  height = h;
  return true;
}

bool patternFromFile(ToolRun& run, const std::string& path, int scale, PatternRecord& record,
                     std::string& error) {
  std::vector<uint8_t> rgb;
  int32_t width = 0, height = 0;
  if (!readPixels(path, rgb, width, height, error)) return false;
  if (scale > 1 && !shrink(path, scale, rgb, width, height, error)) return false;
  if (!isPatternImageSize(width, height)) {
    error = path + " is " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels: a pattern is square, 2x2 to 8x8 pixels" +
            (scale > 1 ? " (after --scale " + std::to_string(scale) + ")" : "");
    return false;
  }
  const std::string name = nameFromPath(path);
  if (patternFromImage(*run.state, rgb.data(), width, height, name.c_str(), record) != RESULT_OK) {
    error = "out of memory";
    return false;
  }
  return true;
}
}  // namespace

int importCommand(const std::string& pluginDir, const std::string& collection,
                  const std::vector<std::string>& files, const std::string* palette, int scale,
                  bool create) {
  ToolRun run(pluginDir);
  std::string error;
  // A collection to make is made only once every file has given a pattern.
  const std::vector<std::string> names = collectionNames(run);
  const bool make = create && std::find(names.begin(), names.end(), collection) == names.end();
  if (!make && !openCollection(run, collection, error)) {
    std::fprintf(stderr, "patchwerk: %s%s\n", error.c_str(),
                 error.compare(0, 8, "there is") == 0 ? " (import --create makes it)" : "");
    return EXIT_FILE;
  }
  if (palette && !usePalette(run, *palette, error)) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return EXIT_FILE;
  }
  std::vector<PatternRecord> records(files.size());
  bool allMade = true;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!patternFromFile(run, files[i], scale, records[i], error)) {
      std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
      allMade = false;
    }
  }
  if (!allMade) {
    std::fprintf(stderr, "patchwerk: nothing imported; %s is %s\n", collection.c_str(),
                 make ? "not made" : "unchanged");
    return EXIT_FILE;
  }
  if (const int status = make ? prepareNewCollection(run, collection, error) : EXIT_DONE) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return status;
  }
  if (!addToCollection(run, records.data(), static_cast<int32_t>(records.size()), error, make)) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return EXIT_FILE;
  }
  for (size_t i = 0; i < files.size(); ++i)
    std::printf("%s -> %s\n", files[i].c_str(), patternName(records[i].name).c_str());
  return EXIT_DONE;
}
