#include "shell/gradient_fill.h"

#include <cstddef>
#include <cstring>

#include "colour/ramp_plan.h"
#include "colour/threshold_matrix.h"
#include "shell/streaming_stores.h"
#include "support/memory.h"

namespace {

struct Ramp {
  const GradientChoice& gradient;
  RampPlans plans;
  int32_t n;
  int32_t planes;
  Rect16 area;
  FillAnchor anchor;
  bool streaming;  // large areas: rows go past the cache (shell/fill.h)
  uint8_t ranks[kMaxMatrixSize * kMaxMatrixSize];

  Ramp(const GradientChoice& g, int32_t size, int32_t planeCount, Rect16 a, FillAnchor how)
      : gradient(g), n(size), planes(planeCount), area(a), anchor(how) {
    thresholdMatrix(n, ranks);
    const int64_t bytes = (static_cast<int64_t>(area.bottom) - area.top) *
                          (static_cast<int64_t>(area.right) - area.left) * planes;
    streaming = chooseStores(bytes, static_cast<int16_t>(planes)) == FillStores::streaming;
  }
  ~Ramp() { freeRampPlans(plans); }

  // The rank along the ramp's phase `along` and across it `across`; the
  // vertical ramp reads the matrix transposed.
  int32_t rank(int32_t along, int32_t across) const { return ranks[n * along + across]; }

  // The planeCount bytes of palette colour `index`: red, green, blue, then
  // 255 for every further plane, as the pattern fill writes a cell.
  void writePixel(int32_t index, uint8_t* pixel) const {
    const uint8_t* rgb = gradient.colors + 3 * index;
    for (int32_t plane = 0; plane < planes; ++plane) pixel[plane] = plane < 3 ? rgb[plane] : 255;
  }
};

// Horizontal: the ramp runs along each row, so the rows of one phase are
// all alike. One line per row phase, built once per fill.
struct HorizontalStrips : StripWriter {
  const Ramp& ramp;
  uint8_t* lines = nullptr;  // n lines of the area's width
  size_t lineBytes = 0;

  explicit HorizontalStrips(const Ramp& r) : ramp(r) {}
  ~HorizontalStrips() override { freeBlock(lines); }

  bool build() {
    const int32_t width = ramp.area.right - ramp.area.left;
    lineBytes = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(ramp.planes);
    const size_t total = lineBytes * static_cast<size_t>(ramp.n);
    if (total > 0x7FFFFFFF) return false;
    lines = static_cast<uint8_t*>(allocBlock(static_cast<int32_t>(total > 0 ? total : 1)));
    if (!lines) return false;
    for (int32_t phase = 0; phase < ramp.n; ++phase) {
      uint8_t* pixel = lines + static_cast<size_t>(phase) * lineBytes;
      for (int32_t i = 0; i < width; ++i, pixel += ramp.planes) {
        const int32_t along = tilePhase(ramp.area.left + i, ramp.area.left, ramp.n, ramp.anchor);
        ramp.writePixel(rampIndex(ramp.plans, i, ramp.rank(along, phase)), pixel);
      }
    }
    return true;
  }

  void writeStrip(const Rect16& granted, uint8_t* data, int32_t stride) override {
    const int32_t rows = granted.bottom - granted.top;
    const int32_t columns = granted.right - granted.left;
    if (rows <= 0 || columns <= 0 || !data) return;
    const size_t offset = static_cast<size_t>(granted.left - ramp.area.left) * ramp.planes;
    const size_t length = static_cast<size_t>(columns) * ramp.planes;
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t phase = tilePhase(granted.top + k, ramp.area.top, ramp.n, ramp.anchor);
      uint8_t* row = data + static_cast<ptrdiff_t>(k) * stride;
      const uint8_t* line = lines + static_cast<size_t>(phase) * lineBytes + offset;
      if (ramp.streaming)
        streamCopy(line, row, length);
      else
        std::memcpy(row, line, length);
    }
  }
};

// Vertical: each row has one colour of the ramp and repeats its n pixels.
struct VerticalStrips : StripWriter {
  const Ramp& ramp;
  explicit VerticalStrips(const Ramp& r) : ramp(r) {}

  void writeStrip(const Rect16& granted, uint8_t* data, int32_t stride) override {
    const int32_t rows = granted.bottom - granted.top;
    const int32_t columns = granted.right - granted.left;
    if (rows <= 0 || columns <= 0 || !data) return;
    const int32_t period = columns < ramp.n ? columns : ramp.n;
    const size_t length = static_cast<size_t>(columns) * ramp.planes;
    const size_t periodBytes = static_cast<size_t>(period) * ramp.planes;
    // Streamed rows come from a line of the period repeated for the cycle
    // of 64-byte blocks (at most 8 pixels of 16 planes, 66 times).
    uint8_t line[kMaxMatrixSize * 16 * 66];
    const bool streamed = ramp.streaming && periodBytes + streamCycle(periodBytes) <= sizeof line;
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t y = granted.top + k;
      const int32_t along = tilePhase(y, ramp.area.top, ramp.n, ramp.anchor);
      uint8_t* row = data + static_cast<ptrdiff_t>(k) * stride;
      uint8_t* first = streamed ? line : row;
      for (int32_t c = 0; c < period; ++c) {
        const int32_t across = tilePhase(granted.left + c, ramp.area.left, ramp.n, ramp.anchor);
        ramp.writePixel(rampIndex(ramp.plans, y - ramp.area.top, ramp.rank(along, across)),
                        first + static_cast<size_t>(c) * ramp.planes);
      }
      // The period doubled onto itself until the row (or the line) is full.
      const size_t full = streamed ? periodBytes + streamCycle(periodBytes) : length;
      size_t filled = periodBytes;
      while (filled < full) {
        const size_t chunk = filled < full - filled ? filled : full - filled;
        std::memcpy(first + filled, first, chunk);
        filled += chunk;
      }
      if (streamed) streamRow(line, periodBytes, row, length);
    }
  }
};

}  // namespace

ResultCode fillGradient(FillHost& host, const GradientChoice& gradient, FillAnchor anchor) {
  const Rect16 area = host.filterArea();
  const int32_t size =
      gradient.size < 2 || gradient.size > kMaxMatrixSize ? kDefaultRampSize : gradient.size;
  const int32_t count = gradient.colorCount < 0     ? 0
                        : gradient.colorCount > 256 ? 256
                                                    : gradient.colorCount;
  const bool vertical = gradient.direction == RampDirection::vertical;
  const int32_t length = vertical ? area.bottom - area.top : area.right - area.left;
  Ramp ramp(gradient, size, host.planeCount(), area, anchor);
  const int32_t firstPhase = vertical ? tilePhase(area.top, area.top, size, anchor)
                                      : tilePhase(area.left, area.left, size, anchor);
  ResultCode result = planRamp(gradient.colors, count, gradient.from, gradient.to, length,
                               firstPhase, size, ramp.plans);
  if (result != RESULT_OK) {
    closeFill(host);
    return result;
  }
  if (vertical) {
    VerticalStrips writer(ramp);
    result = fillStrips(host, size, writer);
  } else {
    HorizontalStrips writer(ramp);
    if (!writer.build()) {
      closeFill(host);
      return RESULT_OUT_OF_MEMORY;
    }
    result = fillStrips(host, size, writer);
  }
  if (ramp.streaming) finishStreaming();
  return result;
}
