#include "shell/fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "patterns/pattern_record.h"
#include "shell/fake_fill_host.h"
#include "shell/streaming_stores.h"

namespace {
// Every cell of the n x n tile a colour of its own; `high` adds bits above
// the low byte, which the fill must drop.
PatternRecord makePattern(int32_t n, uint16_t high = 0) {
  PatternRecord pattern;
  std::memset(&pattern, 0x5C, sizeof pattern);  // cells outside the tile are noise
  pattern.size = n;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      PatternCell& cell = cellAt(pattern.cells, x, y);
      cell.colorIndex = (x + y) % 3 == 0 ? -1 : 8 * x + y;  // never consulted
      cell.cellColor[0] = static_cast<uint16_t>(high | (37 * x + 11 * y + 1));
      cell.cellColor[1] = static_cast<uint16_t>(high | (200 - 13 * x + 7 * y));
      cell.cellColor[2] = static_cast<uint16_t>(high | (17 * x * y + 3 * y + 90));
    }
  }
  return pattern;
}

uint8_t expectedByte(const PatternRecord& pattern, int32_t column, int32_t row, int32_t plane) {
  if (plane >= 3) return 255;
  return static_cast<uint8_t>(cellAt(pattern.cells, column, row).cellColor[plane] & 0xFF);
}

int32_t mod(int32_t a, int32_t n) { return ((a % n) + n) % n; }

// Inside the filter area every pixel is the tile's, anchored at the area's
// top-left corner; outside it nothing was written. Rows from `filledBottom`
// down count as outside (a fill that stopped early).
void expectTiledIn(const FakeHost& host, const PatternRecord& pattern, Rect16 written) {
  const int32_t n = pattern.size;
  for (int32_t y = 0; y < host.height; ++y) {
    for (int32_t x = 0; x < host.width; ++x) {
      const bool inside =
          y >= written.top && y < written.bottom && x >= written.left && x < written.right;
      for (int32_t p = 0; p < host.planes; ++p) {
        const uint8_t want =
            inside ? expectedByte(pattern, mod(x - host.area.left, n), mod(y - host.area.top, n), p)
                   : kUntouched;
        ASSERT_EQ(host.at(x, y, p), want) << "pixel " << x << "," << y << " plane " << p;
      }
    }
  }
}

void expectTiled(const FakeHost& host, const PatternRecord& pattern, int32_t filledBottom) {
  expectTiledIn(
      host, pattern,
      Rect16{host.area.top, host.area.left, static_cast<int16_t>(filledBottom), host.area.right});
}

std::vector<std::string> lines(std::initializer_list<const char*> items) {
  return std::vector<std::string>(items.begin(), items.end());
}
}  // namespace

// Every test of the fill runs with both kinds of stores against the same
// oracle; streaming falls back to ordinary stores where it cannot stream.
void PrintTo(FillStores stores, std::ostream* out) {
  *out << (stores == FillStores::streaming ? "streaming" : "ordinary");
}

namespace {
class FillPattern : public testing::TestWithParam<FillStores> {
 protected:
  ResultCode fill(FakeHost& host, const PatternRecord* pattern) {
    return fillPattern(host, pattern, GetParam());
  }
};
class FillStrip : public FillPattern {};

std::string storesName(const testing::TestParamInfo<FillStores>& info) {
  return info.param == FillStores::streaming ? "Streaming" : "Ordinary";
}
INSTANTIATE_TEST_SUITE_P(Stores, FillPattern,
                         testing::Values(FillStores::ordinary, FillStores::streaming), storesName);
INSTANTIATE_TEST_SUITE_P(Stores, FillStrip,
                         testing::Values(FillStores::ordinary, FillStores::streaming), storesName);
}  // namespace

TEST_P(FillPattern, SeventeenRowsOfAFourByFourPatternComeInFiveStrips) {
  const PatternRecord pattern = makePattern(4);
  FakeHost host(12, 20, 3, Rect16{2, 1, 19, 11});
  EXPECT_EQ(fill(host, &pattern), 0);
  // clang-format off
  EXPECT_EQ(host.log, lines({"begin 1,11",
                             "progress 0/17", "abort?", "fetch 2-6",
                             "progress 4/17", "abort?", "fetch 6-10",
                             "progress 8/17", "abort?", "fetch 10-14",
                             "progress 12/17", "abort?", "fetch 14-18",
                             "progress 16/17", "abort?", "fetch 18-19",
                             "progress 27/17", "end"}));
  // clang-format on
  expectTiled(host, pattern, host.area.bottom);
}

// A host that clips the strips (an area reaching past the image, a buffer
// for part of it, no rows at all) gets writes inside what it answered with
// and nowhere else; the tile stays anchored at the filter area's corner.
TEST_P(FillPattern, AHostThatClipsGetsOnlyTheAreaItAnswered) {
  struct Case {
    const char* what;
    Rect16 area, clip;
  } cases[] = {
      {"past the image's right and bottom", {2, 3, 30, 25}, {0, 0, 16, 20}},
      {"past the image's left and top", {-5, -3, 9, 11}, {0, 0, 16, 20}},
      {"a part inside the area", {1, 1, 15, 19}, {5, 7, 12, 15}},
      {"no rows", {1, 1, 15, 19}, {16, 0, 16, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t n : {3, 4, 8}) {
      const PatternRecord pattern = makePattern(n);
      FakeHost host(20, 16, 3, c.area);
      host.clips = true;
      host.clip = c.clip;
      EXPECT_EQ(fill(host, &pattern), 0);
      const Rect16 written = {std::max(c.area.top, c.clip.top), std::max(c.area.left, c.clip.left),
                              std::min(c.area.bottom, c.clip.bottom),
                              std::min(c.area.right, c.clip.right)};
      expectTiledIn(host, pattern, written);
    }
  }
}

TEST_P(FillPattern, ZeroHeightFetchesNothingAndReportsOnce) {
  const PatternRecord pattern = makePattern(3);
  FakeHost host(8, 8, 3, Rect16{5, 2, 5, 7});
  EXPECT_EQ(fill(host, &pattern), 0);
  EXPECT_EQ(host.log, lines({"begin 2,7", "progress 10/0", "end"}));
  expectTiled(host, pattern, host.area.bottom);
}

TEST_P(FillPattern, NoPatternWritesNothingAndStillClosesTheRun) {
  FakeHost host(8, 8, 3, Rect16{1, 1, 7, 7});
  EXPECT_EQ(fill(host, nullptr), 1);
  EXPECT_EQ(host.log, lines({"progress 16/6", "end"}));
  expectTiled(host, makePattern(2), host.area.top);
}

TEST_P(FillPattern, StopRequestEndsBeforeTheNextStrip) {
  struct Case {
    int abortAtCall;
    int32_t filledBottom;  // rows written before the stop
    std::vector<std::string> log;
  } cases[] = {
      {1, 0, lines({"begin 0,5", "progress 0/10", "abort?", "progress 20/10", "end"})},
      {3, 8,
       lines({"begin 0,5", "progress 0/10", "abort?", "fetch 0-4", "progress 4/10", "abort?",
              "fetch 4-8", "progress 8/10", "abort?", "progress 20/10", "end"})},
  };
  const PatternRecord pattern = makePattern(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abortAtCall);
    FakeHost host(5, 10, 4, Rect16{0, 0, 10, 5});
    host.abortAtCall = c.abortAtCall;
    EXPECT_EQ(fill(host, &pattern), -128);
    EXPECT_EQ(host.log, c.log);
    expectTiled(host, pattern, c.filledBottom);
  }
}

TEST_P(FillPattern, FetchErrorIsPassedBackAndItsStripNotWritten) {
  const PatternRecord pattern = makePattern(3);
  FakeHost host(6, 9, 3, Rect16{0, 0, 9, 6});
  host.failFetchAt = 2;
  host.failCode = -30901;
  EXPECT_EQ(fill(host, &pattern), -30901);
  EXPECT_EQ(host.log, lines({"begin 0,6", "progress 0/9", "abort?", "fetch 0-3", "progress 3/9",
                             "abort?", "fetch 3-6", "progress 19/9", "end"}));
  expectTiled(host, pattern, 3);
}

TEST_P(FillPattern, PixelGetsTheFirstPlaneCountBytesOfItsValue) {
  // Components above 255 keep only their low byte; the cell never painted
  // (colorIndex -1) fills with the colour it holds.
  const PatternRecord pattern = makePattern(2, 0x0100);
  ASSERT_EQ(cellAt(pattern.cells, 0, 0).colorIndex, -1);
  struct Case {
    int16_t planes;
    std::vector<uint8_t> firstPixel;
  } cases[] = {
      {1, {1}},
      {3, {1, 200, 90}},
      {4, {1, 200, 90, 255}},
      {5, {1, 200, 90, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planes);
    FakeHost host(9, 5, c.planes, Rect16{1, 2, 4, 7});
    EXPECT_EQ(fill(host, &pattern), 0);
    for (int p = 0; p < c.planes; ++p) EXPECT_EQ(host.at(2, 1, p), c.firstPixel[p]);
    expectTiled(host, pattern, host.area.bottom);
  }
}

TEST_P(FillPattern, CheckerboardStartsWithItsTopLeftCellAtAnOddAreaCorner) {
  PatternRecord pattern = makePattern(2);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) {
      const uint16_t v = (x + y) % 2 == 0 ? 0 : 255;
      for (uint16_t& c : cellAt(pattern.cells, x, y).cellColor) c = v;
    }
  FakeHost host(10, 8, 1, Rect16{3, 5, 8, 9});
  EXPECT_EQ(fill(host, &pattern), 0);
  EXPECT_EQ(host.at(5, 3, 0), 0);
  EXPECT_EQ(host.at(6, 3, 0), 255);
  EXPECT_EQ(host.at(5, 4, 0), 255);
  EXPECT_EQ(host.at(6, 4, 0), 0);
  EXPECT_EQ(host.at(4, 3, 0), kUntouched);
  expectTiled(host, pattern, host.area.bottom);
}

TEST_P(FillPattern, SizeOutsideTheRangeIsClampedToIt) {
  struct Case {
    int32_t size;
    int32_t used;
  } cases[] = {{0, 2}, {-5, 2}, {1, 2}, {9, 8}, {1000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PatternRecord pattern = makePattern(8);
    pattern.size = c.size;
    FakeHost host(20, 19, 3, Rect16{1, 1, 18, 19});
    EXPECT_EQ(fill(host, &pattern), 0);
    pattern.size = c.used;
    expectTiled(host, pattern, host.area.bottom);
  }
}

TEST_P(FillStrip, RowsBeyondThePatternRepeatItsRowsAndNarrowStripsCutThem) {
  const PatternRecord pattern = makePattern(5);
  struct Case {
    int32_t rows, columns;
  } cases[] = {{12, 13}, {3, 2}, {1, 1}, {7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows * 100 + c.columns);
    const int32_t stride = 40;  // wider than the strip: the gap stays untouched
    std::vector<uint8_t> buffer(static_cast<size_t>(stride) * c.rows, kUntouched);
    fillStrip(pattern, 3, buffer.data(), stride, c.rows, c.columns, GetParam());
    for (int32_t k = 0; k < c.rows; ++k)
      for (int32_t i = 0; i < stride; ++i) {
        const uint8_t want =
            i < 3 * c.columns ? expectedByte(pattern, (i / 3) % 5, k % 5, i % 3) : kUntouched;
        ASSERT_EQ(buffer[static_cast<size_t>(k) * stride + i], want) << k << " " << i;
      }
  }
}

TEST_P(FillStrip, NothingToWriteLeavesTheBufferAlone) {
  const PatternRecord pattern = makePattern(3);
  std::vector<uint8_t> buffer(64, kUntouched);
  fillStrip(pattern, 3, buffer.data(), 16, 0, 4, GetParam());
  fillStrip(pattern, 3, buffer.data(), 16, -2, 4, GetParam());
  fillStrip(pattern, 3, buffer.data(), 16, 2, 0, GetParam());
  fillStrip(pattern, 0, buffer.data(), 16, 2, 4, GetParam());
  EXPECT_EQ(buffer, std::vector<uint8_t>(64, kUntouched));
}

TEST_P(FillStrip, LongRowsAtEveryAlignmentHoldTheirPeriod) {
  // Rows of 600 pixels run through several cycles of 64-byte stores for every
  // period; a stride of one more byte than the row starts the rows at every
  // address modulo 16, and the strip itself starts off a 16-byte boundary.
  const int32_t columns = 600, rows = 20, lead = 5;
  for (int32_t n = 2; n <= 8; ++n) {
    const PatternRecord pattern = makePattern(n);
    for (int16_t planes = 1; planes <= 5; ++planes) {
      SCOPED_TRACE("n " + std::to_string(n) + " planes " + std::to_string(planes));
      const int32_t stride = columns * planes + 1;
      std::vector<uint8_t> buffer(static_cast<size_t>(stride) * rows + lead + 64, kUntouched);
      uint8_t* data = buffer.data() + (16 - reinterpret_cast<uintptr_t>(buffer.data()) % 16) + lead;
      std::vector<uint8_t> want = buffer;
      for (int32_t k = 0; k < rows; ++k)
        for (int32_t i = 0; i < columns * planes; ++i)
          want[static_cast<size_t>(data - buffer.data()) + static_cast<size_t>(k) * stride + i] =
              expectedByte(pattern, (i / planes) % n, k % n, i % planes);
      fillStrip(pattern, planes, data, stride, rows, columns, GetParam());
      ASSERT_EQ(buffer, want);
    }
  }
}

TEST_P(FillStrip, AnAreaWrittenInBlocksKeepsItsTileAtTheAnchor) {
  // An area at (x0, y0) of the image, written in blocks of uneven sizes the
  // way a host with its own tiles writes it; the image's origin may lie
  // right of and below the area (a layer moved into negative coordinates).
  const int32_t width = 23, height = 17, planes = 3;
  struct Case {
    FillAnchor anchor;
    int32_t x0, y0;
  } cases[] = {{FillAnchor::area, 5, 3}, {FillAnchor::image, 5, 3}, {FillAnchor::image, -13, -6}};
  for (int32_t n : {3, 8}) {
    const PatternRecord pattern = makePattern(n);
    for (const Case& c : cases) {
      SCOPED_TRACE("n " + std::to_string(n) + " at " + std::to_string(c.x0) + "," +
                   std::to_string(c.y0));
      const int32_t stride = width * planes;
      std::vector<uint8_t> buffer(static_cast<size_t>(stride) * height, kUntouched);
      const int32_t originX = c.anchor == FillAnchor::area ? c.x0 : 0;
      const int32_t originY = c.anchor == FillAnchor::area ? c.y0 : 0;
      for (int32_t top = 0; top < height; top += 7)
        for (int32_t left = 0; left < width; left += 10) {
          const int32_t rows = std::min(7, height - top), columns = std::min(10, width - left);
          fillStripAt(pattern, planes, buffer.data() + top * stride + left * planes, stride, rows,
                      columns, tilePhase(c.y0 + top, c.y0, n, c.anchor),
                      tilePhase(c.x0 + left, c.x0, n, c.anchor), GetParam());
        }
      for (int32_t y = 0; y < height; ++y)
        for (int32_t i = 0; i < stride; ++i)
          ASSERT_EQ(buffer[static_cast<size_t>(y) * stride + i],
                    expectedByte(pattern, mod(c.x0 + i / planes - originX, n),
                                 mod(c.y0 + y - originY, n), i % planes))
              << "row " << y << " byte " << i;
    }
  }
}

TEST(FillStores, LargeAreasOfUpToFourPlanesStreamWhereTheProcessorCan) {
#if defined(__i386__) || defined(__x86_64__)
  EXPECT_TRUE(streamingStoresAvailable());  // SSE2: every processor these tests run on
#endif
  const FillStores large =
      streamingStoresAvailable() ? FillStores::streaming : FillStores::ordinary;
  struct Case {
    int64_t bytes;
    int16_t planes;
    FillStores want;
  } cases[] = {
      {0, 3, FillStores::ordinary},
      {kStreamingBytes - 1, 3, FillStores::ordinary},
      {kStreamingBytes, 1, large},
      {kStreamingBytes, 3, large},
      {kStreamingBytes, 4, large},
      {int64_t{32767} * 32767 * 4, 4, large},
      {kStreamingBytes, 5, FillStores::ordinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, planes " + std::to_string(c.planes));
    EXPECT_EQ(chooseStores(c.bytes, c.planes), c.want);
  }
}

TEST(FillStores, AreaAboveTheThresholdIsFilledWithTheTileToo) {
  // fillPattern chooses its stores itself here (streaming on these machines).
  const PatternRecord pattern = makePattern(7);
  FakeHost host(1300, 1200, 3, Rect16{3, 9, 1198, 1297});
  ASSERT_GE(int64_t{1195} * 1288 * 3, kStreamingBytes);
  std::vector<uint8_t> want = host.pixels;
  for (int32_t y = host.area.top; y < host.area.bottom; ++y)
    for (int32_t x = host.area.left; x < host.area.right; ++x)
      for (int32_t p = 0; p < 3; ++p)
        want[(static_cast<size_t>(y) * host.width + x) * 3 + p] =
            expectedByte(pattern, (x - host.area.left) % 7, (y - host.area.top) % 7, p);
  EXPECT_EQ(fillPattern(host, &pattern), 0);
  ASSERT_EQ(host.pixels, want);
}

#ifndef _WIN32
// Natively only: the Windows build runs these tests under Wine, which has no
// ImageMagick to call; the reference above checks both stores there.
// ImageMagick's tiling as the independent oracle: `tile:` with a tile offset
// repeats the tile over an image of the whole host image's size; the offset
// (n - left mod n) mod n anchors the tile's top-left cell at the area corner.
namespace {
struct TempFolder {
  std::string path;
  TempFolder() {
    char name[] = "/tmp/patchwerk-fill-XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~TempFolder() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
};

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

// The raw RGB of an image of width x height tiled with the pattern by
// ImageMagick, anchored at (left, top); empty when convert failed.
std::vector<uint8_t> imageMagickTiling(const TempFolder& folder, const PatternRecord& pattern,
                                       int32_t width, int32_t height, int32_t left, int32_t top) {
  const int32_t n = pattern.size;
  std::vector<uint8_t> tile;
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      for (int32_t p = 0; p < 3; ++p) tile.push_back(expectedByte(pattern, x, y, p));
  const std::string raw = folder.path + "/tile.raw", png = folder.path + "/tile.png",
                    out = folder.path + "/out.raw";
  if (!writeFile(raw, tile)) return {};
  const std::string size = std::to_string(n) + "x" + std::to_string(n);
  const std::string offset =
      "+" + std::to_string((n - left % n) % n) + "+" + std::to_string((n - top % n) % n);
  const std::string commands = "convert -size " + size + " -depth 8 rgb:" + raw + " " + png +
                               " && convert -size " + std::to_string(width) + "x" +
                               std::to_string(height) + " -tile-offset " + offset + " tile:" + png +
                               " -depth 8 rgb:" + out;
  if (std::system(commands.c_str()) != 0) return {};
  return readFile(out);
}
}  // namespace

TEST_P(FillPattern, AgreesWithImageMagickTilingForEverySizeAndPlaneCount) {
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const int32_t width = 37, height = 23;
  for (int32_t n = 2; n <= 8; ++n) {
    // Odd corners that fall on a different phase for each size.
    const Rect16 area = {static_cast<int16_t>(n + 1 + (n % 2)), static_cast<int16_t>(2 * n - 1),
                         static_cast<int16_t>(height - 1), static_cast<int16_t>(width - 2)};
    const PatternRecord pattern = makePattern(n);
    const std::vector<uint8_t> oracle =
        imageMagickTiling(folder, pattern, width, height, area.left, area.top);
    ASSERT_EQ(oracle.size(), static_cast<size_t>(width) * height * 3) << "convert failed, n " << n;
    for (int16_t planes : {1, 3, 4}) {
      SCOPED_TRACE("n " + std::to_string(n) + " planes " + std::to_string(planes));
      FakeHost host(width, height, planes, area);
      ASSERT_EQ(fill(host, &pattern), 0);
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const bool inside = y >= area.top && y < area.bottom && x >= area.left && x < area.right;
          for (int32_t p = 0; p < planes; ++p) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3 + p;
            const uint8_t want = !inside ? kUntouched : p < 3 ? oracle[i] : 255;
            ASSERT_EQ(host.at(x, y, p), want) << "pixel " << x << "," << y << " plane " << p;
          }
        }
    }
  }
}
#endif

TEST_P(FillPattern, ImageAnchorJoinsAbuttingFillsIntoOneOfTheirUnion) {
  const PatternRecord pattern = makePattern(3);
  const Rect16 whole = {3, 5, 20, 23};
  // Cuts at odd offsets from the corner and from the tile: across the
  // columns, across the rows, and both.
  struct Split {
    const char* name;
    Rect16 first, second;
  } splits[] = {
      {"left then right", {3, 5, 20, 12}, {3, 12, 20, 23}},
      {"top then bottom", {3, 5, 10, 23}, {10, 5, 20, 23}},
      {"bottom then top", {11, 5, 20, 23}, {3, 5, 11, 23}},
  };
  FakeHost once(30, 24, 3, whole);
  ASSERT_EQ(fillPattern(once, &pattern, GetParam(), FillAnchor::image), 0);
  for (int32_t y = whole.top; y < whole.bottom; ++y)
    for (int32_t x = whole.left; x < whole.right; ++x)
      ASSERT_EQ(once.at(x, y, 0), expectedByte(pattern, x % 3, y % 3, 0)) << x << "," << y;
  for (const Split& s : splits) {
    SCOPED_TRACE(s.name);
    for (FillAnchor anchor : {FillAnchor::image, FillAnchor::area}) {
      FakeHost parts(30, 24, 3, s.first);
      ASSERT_EQ(fillPattern(parts, &pattern, GetParam(), anchor), 0);
      parts.area = s.second;
      ASSERT_EQ(fillPattern(parts, &pattern, GetParam(), anchor), 0);
      // At the area's corner the second part starts its tile afresh, a seam.
      EXPECT_EQ(parts.pixels == once.pixels, anchor == FillAnchor::image);
    }
  }
}

TEST(TilePhase, CountsFromTheAreaOrTheImageOrigin) {
  struct Case {
    int32_t coordinate, areaStart, n;
    FillAnchor anchor;
    int32_t phase;
  } cases[] = {
      {5, 5, 3, FillAnchor::area, 0},
      {7, 5, 3, FillAnchor::area, 2},
      {5, 5, 3, FillAnchor::image, 2},
      {9, 5, 3, FillAnchor::image, 0},
      {0, 4, 8, FillAnchor::area, 4},
      {-3, 0, 3, FillAnchor::image, 0},
      {32767, 0, 7, FillAnchor::image, 32767 % 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tilePhase(c.coordinate, c.areaStart, c.n, c.anchor), c.phase)
        << c.coordinate << " " << c.areaStart << " " << c.n;
}
