// How well generated patterns match their target colour, and what a mixed
// pattern costs. Over target colours drawn from a fixed seed, on the web
// palette and on a 16-colour table (bench/cga16.act, the 16 colours of the
// CGA/EGA text modes), it measures the pattern's average colour (in linear
// light) against the target in CIEDE2000, and the pattern's grain (the
// largest CIEDE2000 difference between two of its colours), for
//   mix          the mixed generator at sizes 4 and 8;
//   checkerboard "&G": the two nearest colours;
//   imagemagick  convert's -ordered-dither o8x8 (levels of the table's grid)
//                followed by -remap onto the table, of a flat 8x8 image of
//                each target; and -remap alone (its error diffusion).
// Lines:
//   quality table=T generator=G size=N mean-de00=X p95-de00=Y mean-grain=Z
//   time table=T generator=mix size=N ms-per-generation=X max-ms=Y
//   ratio table=T mix-8/imagemagick-o8x8 mean=X p95=Y
//
//   mix_bench [--targets N] [--no-imagemagick] [--table FILE.act] [--time-only]
//   mix_bench --tiny      a few targets, no ImageMagick: proves that it runs
// The 32-bit build (bench/mix_wine.sh runs it under Wine) has no ImageMagick.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colour/colour_science.h"
#include "colour/colour_table.h"
#include "colour/mix.h"
#include "colour/nearest_colour.h"
#include "support/memory.h"

namespace {

struct Table {
  std::string name;
  std::vector<uint8_t> colors;
  int levels;  // per channel of the grid the table lies on, for -ordered-dither
  int count() const { return static_cast<int>(colors.size() / 3); }
};

struct Rgb {
  uint8_t c[3];
};

// A pattern as its cells' palette indexes over one tile, row by row.
struct Tile {
  int size;
  std::vector<int32_t> cells;
};

struct Quality {
  std::vector<double> errors;
  std::vector<double> grains;
};

std::vector<Rgb> targetsFromSeed(int n) {
  std::mt19937 random(20141);
  std::vector<Rgb> targets(static_cast<size_t>(n));
  for (Rgb& t : targets)
    for (uint8_t& c : t.c) c = static_cast<uint8_t>(random() >> 24);
  return targets;
}

bool readAct(const std::string& path, Table& table) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t bytes[768];
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  table.colors.assign(bytes, bytes + n / 3 * 3);
  return !table.colors.empty();
}

// Linear-light average of the tile against the target, and its grain.
void measure(const Table& table, const Tile& tile, const Rgb& target, Quality& q) {
  LinearRgb sum{0, 0, 0};
  std::vector<int32_t> used;
  for (int32_t index : tile.cells) {
    const LinearRgb c = decodeColor(&table.colors[3 * static_cast<size_t>(index)]);
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
    if (std::find(used.begin(), used.end(), index) == used.end()) used.push_back(index);
  }
  const double n = static_cast<double>(tile.cells.size());
  q.errors.push_back(
      ciede2000(labFromSrgb(target.c), labFromLinear({sum.r / n, sum.g / n, sum.b / n})));
  double grain = 0;
  for (size_t i = 0; i < used.size(); ++i)
    for (size_t j = i + 1; j < used.size(); ++j)
      grain = std::max(grain, ciede2000(labFromSrgb(&table.colors[3 * used[i]]),
                                        labFromSrgb(&table.colors[3 * used[j]])));
  q.grains.push_back(grain);
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t rank = (95 * v.size() + 99) / 100;  // the nearest-rank method
  return v[rank - 1];
}

void report(const Table& table, const char* generator, int size, const Quality& q) {
  std::printf(
      "quality table=%s generator=%s size=%d mean-de00=%.3f p95-de00=%.3f mean-grain=%.2f\n",
      table.name.c_str(), generator, size, mean(q.errors), percentile95(q.errors), mean(q.grains));
}

Tile mixTile(const Table& table, const Rgb& target, int size) {
  int32_t grid[64];
  Tile tile{size, {}};
  if (!mixPattern(table.colors.data(), table.count(), target.c, size, grid)) return tile;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) tile.cells.push_back(grid[8 * x + y]);
  return tile;
}

// "&G": the two colours first in the ranking, or the exact one twice.
Tile checkerboardTile(const Table& table, const Rgb& target) {
  ColorTable t{nullptr, table.count(), const_cast<uint8_t*>(table.colors.data())};
  const uint16_t sought[3] = {target.c[0], target.c[1], target.c[2]};
  int32_t exact = -1;
  DistanceEntry* entries = rankColors(&t, sought, exact);
  int32_t first = exact, second = exact;
  if (exact < 0) {
    first = entries[0].index;
    second = t.count > 1 ? entries[1].index : first;
  }
  freeBlock(entries);
  return {2, {second, first, first, second}};
}

//--- ImageMagick ---------------------------------------------------------------

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

// One convert run over all targets: each an 8x8 tile of one row of tiles,
// cut apart (-crop) so that the error diffusion of -remap starts afresh on
// every tile, as on a flat 8x8 image of its own; ordered dither looks at
// x mod 8 and y mod 8 only. The tiles are then mapped back to palette indexes.
bool imageMagickTiles(const Table& table, const std::vector<Rgb>& targets, bool ordered,
                      std::vector<Tile>& tiles) {
#ifdef _WIN32
  return false;  // the 32-bit build only times the generation
#else
  char folder[] = "/tmp/mix_bench_XXXXXX";
  if (!mkdtemp(folder)) return false;
  const std::string dir = folder;
  const int width = 8 * static_cast<int>(targets.size());
  std::vector<uint8_t> image(static_cast<size_t>(width) * 8 * 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < width; ++x)
      std::memcpy(&image[(static_cast<size_t>(y) * width + x) * 3], targets[x / 8].c, 3);
  // The palette image, one pixel per colour.
  std::string ppm = "P6\n" + std::to_string(table.count()) + " 1\n255\n";
  std::vector<uint8_t> palette(ppm.begin(), ppm.end());
  palette.insert(palette.end(), table.colors.begin(), table.colors.end());
  bool ok = writeFile(dir + "/in.rgb", image) && writeFile(dir + "/palette.ppm", palette);
  const std::string dither =
      ordered ? "-ordered-dither o8x8," + std::to_string(table.levels) + " +dither"
              : "-dither FloydSteinberg";
  const std::string command = "convert -limit thread 1 -size " + std::to_string(width) +
                              "x8 -depth 8 rgb:" + dir + "/in.rgb -crop 8x8 +repage " + dither +
                              " -remap " + dir + "/palette.ppm +append -depth 8 rgb:" + dir +
                              "/out.rgb";
  ok = ok && std::system(command.c_str()) == 0 && readFile(dir + "/out.rgb", image) &&
       image.size() == static_cast<size_t>(width) * 8 * 3;
  tiles.clear();
  for (size_t k = 0; ok && k < targets.size(); ++k) {
    Tile tile{8, {}};
    for (int y = 0; y < 8 && ok; ++y) {
      for (int x = 0; x < 8 && ok; ++x) {
        const uint8_t* p = &image[(static_cast<size_t>(y) * width + 8 * k + x) * 3];
        int32_t index = -1;
        for (int i = 0; i < table.count() && index < 0; ++i)
          if (std::memcmp(&table.colors[3 * static_cast<size_t>(i)], p, 3) == 0) index = i;
        ok = index >= 0;  // -remap gives table colours only
        tile.cells.push_back(index);
      }
    }
    tiles.push_back(tile);
  }
  std::system(("rm -rf " + dir).c_str());
  return ok;
#endif
}

struct Timing {
  double mean, max;  // milliseconds per generation
};

Timing timeGenerations(const Table& table, const std::vector<Rgb>& targets, int size) {
  using Clock = std::chrono::steady_clock;
  int32_t grid[64];
  int32_t sink = 0;
  Timing t{0, 0};
  for (const Rgb& target : targets) {
    const Clock::time_point start = Clock::now();
    mixPattern(table.colors.data(), table.count(), target.c, size, grid);
    const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
    sink += grid[0];
    t.mean += spent.count();
    t.max = std::max(t.max, spent.count());
  }
  if (sink == -1) std::printf(" ");  // keeps the generations from being optimised away
  t.mean /= static_cast<double>(targets.size());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 1000;
  bool imageMagick = true;
  bool timeOnly = false;
  std::string actPath = std::string(PATCHWERK_SOURCE_DIR) + "/bench/cga16.act";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tiny") {
      count = 20;
      imageMagick = false;
    } else if (a == "--targets" && i + 1 < argc) {
      count = std::atoi(argv[++i]);
    } else if (a == "--table" && i + 1 < argc) {
      actPath = argv[++i];
    } else if (a == "--no-imagemagick") {
      imageMagick = false;
    } else if (a == "--time-only") {
      timeOnly = true;
    } else {
      std::fprintf(stderr,
                   "usage: mix_bench [--targets N] [--no-imagemagick] [--table FILE.act] "
                   "[--time-only] | --tiny\n");
      return 2;
    }
  }
  if (count < 1) count = 1;

  ColorTable web{};
  if (buildWebPalette(&web) != 0) return 1;
  std::vector<Table> tables(2);
  tables[0] = {"web", std::vector<uint8_t>(web.colors, web.colors + 3 * web.count), 6};
  freeBlock(web.colors);
  tables[1].name = "16";
  tables[1].levels = 4;  // the CGA colours lie on the grid of 0, 0x55, 0xAA, 0xFF
  if (!readAct(actPath, tables[1])) {
    std::fprintf(stderr, "mix_bench: cannot read %s\n", actPath.c_str());
    return 1;
  }
  const std::vector<Rgb> targets = targetsFromSeed(count);

  for (const Table& table : tables) {
    for (int size : {4, 8}) {
      const Timing t = timeGenerations(table, targets, size);
      std::printf("time table=%s generator=mix size=%d ms-per-generation=%.4f max-ms=%.4f\n",
                  table.name.c_str(), size, t.mean, t.max);
    }
  }
  if (timeOnly) return 0;

  for (const Table& table : tables) {
    Quality mix8;
    for (int size : {4, 8}) {
      Quality q;
      for (const Rgb& t : targets) measure(table, mixTile(table, t, size), t, q);
      report(table, "mix", size, q);
      if (size == 8) mix8 = q;
    }
    Quality checker;
    for (const Rgb& t : targets) measure(table, checkerboardTile(table, t), t, checker);
    report(table, "checkerboard", 2, checker);
    if (!imageMagick) continue;
    for (bool ordered : {true, false}) {
      std::vector<Tile> tiles;
      if (!imageMagickTiles(table, targets, ordered, tiles)) {
        std::printf("imagemagick table=%s: convert failed\n", table.name.c_str());
        continue;
      }
      Quality q;
      for (size_t k = 0; k < targets.size(); ++k) measure(table, tiles[k], targets[k], q);
      report(table, ordered ? "imagemagick-o8x8" : "imagemagick-remap", 8, q);
      if (ordered)
        std::printf("ratio table=%s mix-8/imagemagick-o8x8 mean=%.3f p95=%.3f\n",
                    table.name.c_str(), mean(mix8.errors) / mean(q.errors),
                    percentile95(mix8.errors) / percentile95(q.errors));
    }
  }
  return 0;
}
