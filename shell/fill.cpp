#include "shell/fill.h"

#include <cstddef>
#include <cstring>

#include "patterns/pattern_record.h"
#include "shell/streaming_stores.h"
#include "support/results.h"

namespace {
// The edge length the fill works with. Records from a file may carry any
// size; the grid always has 8 x 8 cells, so a clamped size reads only cells
// that exist, and 0 or less would never advance.
int32_t tileSize(const PatternRecord& pattern) {
  if (pattern.size < kMinPatternSize) return kMinPatternSize;
  if (pattern.size > kMaxPatternSize) return kMaxPatternSize;
  return pattern.size;
}

// The pixel value of a cell: the low bytes of red, green and blue, then 255.
// Planes beyond the fourth have no byte of their own; they get 255 like the
// fourth, so that extra channels (alpha, spot colours) come out opaque and
// the pixel step stays planeCount bytes.
uint8_t planeByte(const PatternCell& cell, int32_t plane) {
  return plane < 3 ? static_cast<uint8_t>(cell.cellColor[plane] & 0xFF) : 255;
}

// Writes one row of the tile's row `phase` into row, from the tile's column
// `firstColumn` on: one period of n pixels, then the row doubled onto itself
// until all columns are covered.
void buildRow(const PatternRecord& pattern, int32_t n, int32_t phase, int32_t firstColumn,
              int32_t planes, uint8_t* row, int32_t columns) {
  const int32_t period = columns < n ? columns : n;
  uint8_t* pixel = row;
  for (int32_t column = 0; column < period; ++column) {
    const PatternCell& cell = cellAt(pattern.cells, (firstColumn + column) % n, phase);
    for (int32_t plane = 0; plane < planes; ++plane) *pixel++ = planeByte(cell, plane);
  }
  const size_t length = static_cast<size_t>(columns) * static_cast<size_t>(planes);
  size_t filled = static_cast<size_t>(period) * static_cast<size_t>(planes);
  while (filled < length) {
    const size_t chunk = filled < length - filled ? filled : length - filled;
    std::memcpy(row + filled, row, chunk);
    filled += chunk;
  }
}

constexpr int32_t kMaxStreamingPlanes = 4;

// The streamed rows' sources: each tile row repeated for two periods and a
// cycle of 64-byte blocks, built once per fill (at most 8 x 2112 bytes); a
// row that starts inside the tile (a strip the host clipped on the left) is
// streamed from its column's offset in the first period.
struct StreamLines {
  static constexpr size_t kBytes = 8 * kMaxStreamingPlanes * 66;  // 2 periods + lcm(64, period)
  size_t period = 0;
  uint8_t bytes[kMaxPatternSize][kBytes];
};

void buildStreamLines(const PatternRecord& pattern, int32_t n, int32_t planes, StreamLines& lines) {
  lines.period = static_cast<size_t>(n) * static_cast<size_t>(planes);
  const size_t length = 2 * lines.period + streamCycle(lines.period);
  for (int32_t phase = 0; phase < n; ++phase)
    buildRow(pattern, n, phase, 0, planes, lines.bytes[phase],
             static_cast<int32_t>(length) / planes);
}

bool streams(FillStores stores, int16_t planeCount) {
  return stores == FillStores::streaming && planeCount > 0 && planeCount <= kMaxStreamingPlanes &&
         streamingStoresAvailable();
}

// The lines in storage when the rows are streamed, else null.
const StreamLines* prepareLines(const PatternRecord& pattern, int32_t n, int16_t planeCount,
                                FillStores stores, StreamLines& storage) {
  if (!streams(stores, planeCount)) return nullptr;
  buildStreamLines(pattern, n, planeCount, storage);
  return &storage;
}

// a mod n in 0..n-1, also for a negative a.
int32_t phaseOf(int32_t a, int32_t n) { return ((a % n) + n) % n; }

// The strip's rows, its first pixel the tile's cell of column `columnPhase`
// and row `rowPhase` (both 0 unless the host clipped the strip); lines is
// null for ordinary stores.
void fillRows(const PatternRecord& pattern, int32_t n, int16_t planeCount, uint8_t* data,
              int32_t stride, int32_t rows, int32_t columns, const StreamLines* lines,
              int32_t rowPhase = 0, int32_t columnPhase = 0) {
  if (rows <= 0 || columns <= 0 || planeCount <= 0 || !data) return;
  rowPhase = phaseOf(rowPhase, n);
  columnPhase = phaseOf(columnPhase, n);
  const size_t length = static_cast<size_t>(columns) * static_cast<size_t>(planeCount);
  const size_t offset = static_cast<size_t>(columnPhase) * static_cast<size_t>(planeCount);
  // Row k shows the tile's row (rowPhase + k) mod n. Ordinary stores build
  // the first n rows and copy them onwards.
  for (int32_t k = 0; k < rows; ++k) {
    uint8_t* row = data + static_cast<ptrdiff_t>(k) * stride;
    const int32_t phase = (rowPhase + k) % n;
    if (lines) {
      streamRow(lines->bytes[phase] + offset, lines->period, row, length);
    } else if (k < n) {
      buildRow(pattern, n, phase, columnPhase, planeCount, row, columns);
    } else {
      std::memcpy(row, data + static_cast<ptrdiff_t>(k % n) * stride, length);
    }
  }
}
}  // namespace

int32_t tilePhase(int32_t coordinate, int32_t areaStart, int32_t n, FillAnchor anchor) {
  return phaseOf(anchor == FillAnchor::image ? coordinate : coordinate - areaStart, n);
}

FillStores chooseStores(int64_t bytes, int16_t planeCount) {
  return bytes >= kStreamingBytes && streams(FillStores::streaming, planeCount)
             ? FillStores::streaming
             : FillStores::ordinary;
}

void fillStrip(const PatternRecord& pattern, int16_t planeCount, uint8_t* data, int32_t stride,
               int32_t rows, int32_t columns, FillStores stores) {
  fillStripAt(pattern, planeCount, data, stride, rows, columns, 0, 0, stores);
}

void fillStripAt(const PatternRecord& pattern, int16_t planeCount, uint8_t* data, int32_t stride,
                 int32_t rows, int32_t columns, int32_t rowPhase, int32_t columnPhase,
                 FillStores stores) {
  const int32_t n = tileSize(pattern);
  StreamLines storage;
  const StreamLines* lines = prepareLines(pattern, n, planeCount, stores, storage);
  fillRows(pattern, n, planeCount, data, stride, rows, columns, lines, rowPhase, columnPhase);
  if (lines) finishStreaming();
}

void closeFill(FillHost& host) {
  const Rect16 area = host.filterArea();
  const int32_t total = static_cast<int32_t>(area.bottom) - area.top;
  host.reportProgress(total + 10, total);
  host.endFill();
}

ResultCode fillStrips(FillHost& host, int32_t height, StripWriter& writer) {
  const Rect16 area = host.filterArea();
  const int32_t total = static_cast<int32_t>(area.bottom) - area.top;
  ResultCode result = RESULT_OK;
  host.beginFill(area.left, area.right);
  for (int32_t y = area.top; y < area.bottom;) {
    host.reportProgress(y - area.top, total);
    if (host.testAbort()) {
      result = RESULT_CANCELLED;
      break;
    }
    const int32_t h = area.bottom - y < height ? area.bottom - y : height;
    uint8_t* data = nullptr;
    int32_t stride = 0;
    Rect16 granted = {};
    result = static_cast<ResultCode>(host.fetchStrip(
        static_cast<int16_t>(y), static_cast<int16_t>(y + h), granted, data, stride));
    if (result != RESULT_OK) break;
    // The rows and columns the host answered with: a host that clipped the
    // request has a buffer for no more.
    writer.writeStrip(granted, data, stride);
    y += h;
  }
  closeFill(host);
  return result;
}

ResultCode fillPattern(FillHost& host, const PatternRecord* pattern, FillAnchor anchor) {
  const Rect16 area = host.filterArea();
  const int64_t pixels = (static_cast<int64_t>(area.bottom) - area.top) *
                         (static_cast<int64_t>(area.right) - area.left);
  return fillPattern(host, pattern, chooseStores(pixels * host.planeCount(), host.planeCount()),
                     anchor);
}

namespace {
struct PatternStrips : StripWriter {
  const PatternRecord& pattern;
  int32_t n;
  int16_t planes;
  Rect16 area;
  FillAnchor anchor;
  const StreamLines* lines;
  PatternStrips(const PatternRecord& p, int32_t size, int16_t planeCount, Rect16 filterArea,
                FillAnchor a, const StreamLines* l)
      : pattern(p), n(size), planes(planeCount), area(filterArea), anchor(a), lines(l) {}
  void writeStrip(const Rect16& granted, uint8_t* data, int32_t stride) override {
    fillRows(pattern, n, planes, data, stride, static_cast<int16_t>(granted.bottom - granted.top),
             static_cast<int16_t>(granted.right - granted.left), lines,
             tilePhase(granted.top, area.top, n, anchor),
             tilePhase(granted.left, area.left, n, anchor));
  }
};
}  // namespace

ResultCode fillPattern(FillHost& host, const PatternRecord* pattern, FillStores stores,
                       FillAnchor anchor) {
  // Nothing to fill with: the run still ends with the same closing report
  // as every other way out, so the host's progress display finishes.
  if (!pattern) {
    closeFill(host);
    return RESULT_NO_PATTERN;
  }
  const int32_t n = tileSize(*pattern);
  const int16_t planes = host.planeCount();
  StreamLines storage;
  const StreamLines* lines = prepareLines(*pattern, n, planes, stores, storage);
  PatternStrips writer(*pattern, n, planes, host.filterArea(), anchor, lines);
  const ResultCode result = fillStrips(host, n, writer);
  // One fence for the whole fill: the host's thread reads its own stores in
  // order, and a fence per strip cost a fifth of the time with 2x2 tiles.
  if (lines) finishStreaming();
  return result;
}
