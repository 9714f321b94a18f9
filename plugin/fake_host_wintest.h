#ifndef PATCHWERK_PLUGIN_FAKE_HOST_WINTEST_H
#define PATCHWERK_PLUGIN_FAKE_HOST_WINTEST_H
// A host for the Win32-side tests: a real HostRecord whose services are
// __cdecl functions without context, as a host's are, working on the one
// FakeHost made last. They log every call and hand out strips of an image
// that lies around the filter area, so that writes outside it show.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "abi/host_record.h"
#include "patterns/pattern_record.h"

struct FakeHost {
  static constexpr uint8_t kUntouched = 0xA5;
  HostRecord record;
  uint32_t ownerWindow = 0;  // what windowInfo points at: no owner
  int32_t width, height;
  std::vector<uint8_t> pixels;
  int stopAtCall = 0;  // testAbort says stop at this call; 0 never
  int failFetchAt = 0;
  int16_t failCode = 0;
  // A host that clips: the output area it answers with is the request's
  // part inside the image (as a host does for an area past the image's edge).
  bool clipsToImage = false;
  int abortCalls = 0;
  int fetchCalls = 0;
  std::vector<std::string> log;

  static FakeHost*& active() {
    static FakeHost* host = nullptr;
    return host;
  }

  FakeHost(int32_t w, int32_t h, int16_t planes, Rect16 area) : width(w), height(h) {
    std::memset(&record, 0, sizeof record);
    record.planeCount = planes;
    record.filterArea = area;
    record.testAbort = &testAbort;
    record.reportProgress = &reportProgress;
    record.fetchAreas = &fetchAreas;
    record.windowInfo = &ownerWindow;
    pixels.assign(static_cast<size_t>(w) * h * planes, kUntouched);
    active() = this;
  }
  ~FakeHost() {
    if (active() == this) active() = nullptr;
  }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  uint8_t at(int32_t x, int32_t y, int32_t plane) const {
    return pixels[(static_cast<size_t>(y) * width + x) * record.planeCount + plane];
  }

  static std::string area(const Rect16& a) {
    return std::to_string(a.top) + "," + std::to_string(a.left) + "," + std::to_string(a.bottom) +
           "," + std::to_string(a.right);
  }

  static uint8_t PATCHWERK_CALL testAbort() {
    FakeHost& h = *active();
    h.log.push_back("testAbort");
    return ++h.abortCalls == h.stopAtCall ? 1 : 0;
  }
  static void PATCHWERK_CALL reportProgress(int32_t done, int32_t total) {
    active()->log.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  static int16_t PATCHWERK_CALL fetchAreas() {
    FakeHost& h = *active();
    const HostRecord& r = h.record;
    h.log.push_back("fetch out " + area(r.outputArea) + " in " + area(r.inputArea));
    if (++h.fetchCalls == h.failFetchAt) return h.failCode;
    Rect16 a = r.outputArea;
    if (h.clipsToImage) {
      const auto clamp = [](int16_t v, int32_t low, int32_t high) {
        return static_cast<int16_t>(v < low ? low : v > high ? high : v);
      };
      a.top = clamp(a.top, 0, h.height);
      a.bottom = clamp(a.bottom, a.top, h.height);
      a.left = clamp(a.left, 0, h.width);
      a.right = clamp(a.right, a.left, h.width);
      h.record.outputArea = a;
      if (a.top == a.bottom) a = Rect16{0, 0, 0, 0};  // nothing of the image: no buffer needed
      h.record.outputStride = h.width * r.planeCount;
      h.record.outputData =
          h.pixels.data() + (static_cast<size_t>(a.top) * h.width + a.left) * r.planeCount;
      return 0;
    }
    if (a.top < 0 || a.left < 0 || a.bottom > h.height || a.right > h.width || a.top >= a.bottom)
      return -30901;
    h.record.outputStride = h.width * r.planeCount;
    h.record.outputData =
        h.pixels.data() + (static_cast<size_t>(a.top) * h.width + a.left) * r.planeCount;
    return 0;
  }
};

// An n x n pattern whose cells all differ; the cells outside it are noise.
inline PatternRecord testPattern(int32_t n, uint8_t seed = 0) {
  PatternRecord pattern;
  std::memset(&pattern, 0x5C, sizeof pattern);
  pattern.reserved = 0;
  pattern.id = 7;
  pattern.size = n;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      PatternCell& cell = cellAt(pattern.cells, x, y);
      cell.colorIndex = 8 * x + y;
      cell.cellColor[0] = static_cast<uint16_t>((seed + 31 * x + 5 * y) & 0xFF);
      cell.cellColor[1] = static_cast<uint16_t>((seed + 250 - 9 * x + 17 * y) & 0xFF);
      cell.cellColor[2] = static_cast<uint16_t>((seed + 13 * x * y + 77) & 0xFF);
    }
  return pattern;
}

// Whether the host's image holds the pattern tiled from the filter area's
// corner inside it and nothing written outside; "" or the first difference.
inline std::string tilingDifference(const FakeHost& host, const PatternRecord& pattern) {
  const Rect16 a = host.record.filterArea;
  const int32_t n = pattern.size, planes = host.record.planeCount;
  for (int32_t y = 0; y < host.height; ++y)
    for (int32_t x = 0; x < host.width; ++x)
      for (int32_t p = 0; p < planes; ++p) {
        const bool inside = y >= a.top && y < a.bottom && x >= a.left && x < a.right;
        uint8_t want = FakeHost::kUntouched;
        if (inside) {
          const PatternCell& cell = cellAt(pattern.cells, (x - a.left) % n, (y - a.top) % n);
          want = p < 3 ? static_cast<uint8_t>(cell.cellColor[p]) : 255;
        }
        if (host.at(x, y, p) != want)
          return "pixel " + std::to_string(x) + "," + std::to_string(y) + " plane " +
                 std::to_string(p);
      }
  return "";
}

#endif
