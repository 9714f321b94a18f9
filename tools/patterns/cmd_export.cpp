// export: every pattern of a collection as an NxN PNG tile (enlarged K times
// with --scale, for viewing) and as a GIMP pattern (.pat) of NxN pixels. The
// pixels are the fill's own: the tile is one fill of an NxN area. Each file
// is written whole or not at all, and a link of that name in DIR is replaced,
// never followed (tools/patterns/file_access.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "patterns/pattern_record.h"
#include "shell/fill.h"
#include "support/file_io.h"
#include "support/pstring.h"
#include "tools/patterns/commands.h"
#include "tools/patterns/file_access.h"
#include "tools/patterns/gimp_pattern.h"
#include "tools/patterns/png_write.h"
#include "tools/patterns/tool_run.h"
#include "ui/name_checks.h"

namespace {
// A device name of Windows (CON, NUL.txt, ...): ui/name_checks.h, on a
// PString of the name.
bool isDevice(const std::string& base) {
  uint8_t name[256];
  setPString(name, base.substr(0, 255).c_str());
  return isDeviceName(name);
}

// A file name from a pattern name that Linux and Windows both take: the
// characters Windows refuses (and a trailing dot or space) become '_', and
// it is unique among the files of this export.
std::string fileBase(const std::string& name, std::set<std::string>& used) {
  std::string base = name;
  for (char& c : base)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"/\\|?*", c)) c = '_';
  if (!base.empty() && (base.back() == '.' || base.back() == ' ')) base.back() = '_';
  if (base.empty() || base == "." || base == ".." || isDevice(base)) base = "_" + base;
  std::string unique = base;
  for (int k = 2; used.count(unique); ++k) unique = base + " (" + std::to_string(k) + ")";
  used.insert(unique);
  return unique;
}

std::vector<uint8_t> enlarged(const std::vector<uint8_t>& tile, int32_t n, int32_t scale) {
  const int32_t edge = n * scale;
  std::vector<uint8_t> out(3 * static_cast<size_t>(edge) * edge);
  for (int32_t y = 0; y < edge; ++y)
    for (int32_t x = 0; x < edge; ++x)
      for (int c = 0; c < 3; ++c)
        out[3 * (static_cast<size_t>(y) * edge + x) + c] =
            tile[3 * ((y / scale) * n + x / scale) + c];
  return out;
}

}  // namespace

int exportCommand(const std::string& pluginDir, const std::string& collection,
                  const std::string& folder, int scale) {
  ToolRun run(pluginDir);
  std::string error;
  if (!openCollection(run, collection, error)) {
    std::fprintf(stderr, "patchwerk: %s\n", error.c_str());
    return EXIT_FILE;
  }
  if (!isFolder(folder.c_str()) && mkdir(folder.c_str(), 0777) != 0) {
    std::fprintf(stderr, "patchwerk: cannot make the folder %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return EXIT_FILE;
  }
  removeLeftovers(folder);
  std::set<std::string> used;
  for (int32_t i = 0; i < run.state->patternCount; ++i) {
    const PatternRecord& record = run.state->patterns[i];
    const int32_t n = record.size;  // 2..8: the reader brings sizes into range
    std::vector<uint8_t> tile(3 * static_cast<size_t>(n) * n);
    fillStrip(record, 3, tile.data(), 3 * n, n, n);
    const std::string name = patternName(record.name);
    const std::string base = folder + "/" + fileBase(name, used);
    const std::vector<uint8_t> png = scale > 1 ? enlarged(tile, n, scale) : tile;
    if (!writePng(base + ".png", png.data(), n * scale, n * scale)) {
      std::fprintf(stderr, "patchwerk: cannot write %s.png\n", base.c_str());
      return EXIT_FILE;
    }
    if (!replaceFile(base + ".pat", gimpPatternBytes(name, tile.data(), n, n))) {
      std::fprintf(stderr, "patchwerk: cannot write %s.pat\n", base.c_str());
      return EXIT_FILE;
    }
    std::printf("%s.png\n%s.pat\n", base.c_str(), base.c_str());
  }
  return EXIT_DONE;
}
