#ifndef PATCHWERK_SHELL_FILL_H
#define PATCHWERK_SHELL_FILL_H
// The fill: covers the filter area with the chosen pattern, in strips as tall
// as the pattern, asking the host for one strip's output buffer at a time and
// writing the area the host answered with, never more. The tile's origin is
// the filter area's top-left corner (or, by choice, the image's origin), also
// in a strip the host clipped.
// Nothing is computed
// per pixel: with ordinary stores each pattern row is built once per strip and
// copied along it; streamed rows come from lines built once per fill.
//
// The host side is reached through FillHost, so that the same code runs in
// the plug-in (over the HostRecord) and natively (tests, benchmarks).
#include <cstdint>

#include "support/rect16.h"
#include "support/results.h"

struct PatternRecord;

struct FillHost {
  virtual ~FillHost() = default;
  virtual Rect16 filterArea() = 0;
  virtual int16_t planeCount() = 0;
  // Once before the first strip: the plane range, the areas' left and right,
  // the aux area and the scale factors.
  virtual void beginFill(int16_t left, int16_t right) = 0;
  virtual bool testAbort() = 0;
  virtual void reportProgress(int32_t done, int32_t total) = 0;
  // Asks for the strip [top, bottom); on 0, `granted` is the area the host
  // handed out (it may clip the request), and data and stride address that
  // area's buffer.
  virtual int16_t fetchStrip(int16_t top, int16_t bottom, Rect16& granted, uint8_t*& data,
                             int32_t& stride) = 0;
  // On every way out: clears the input and output areas.
  virtual void endFill() = 0;
};

// How the rows are written. Ordinary stores go through the cache, which
// suits areas that fit in it (the host reads them back soon). Streaming
// stores write past the cache at the memory's write speed; they are used for
// large areas of up to four planes, where the processor has SSE2, and fall
// back to ordinary stores elsewhere.
enum class FillStores { ordinary, streaming };
constexpr int64_t kStreamingBytes = int64_t{4} << 20;
// The stores fillPattern uses for an area of `bytes` output bytes.
FillStores chooseStores(int64_t bytes, int16_t planeCount);

// Where a tile (or a threshold matrix) starts. At the filter area's corner
// two abutting fills show a seam unless their offsets are multiples of the
// tile; at the image's origin they join as one fill of their union.
enum class FillAnchor : uint8_t { area, image };

// The tile's column (row) of image column (row) `coordinate` in a tile of n,
// for an area that starts at `areaStart`: 0..n-1.
int32_t tilePhase(int32_t coordinate, int32_t areaStart, int32_t n, FillAnchor anchor);

// The strip loop that every fill shares: a progress report and the stop test
// before each strip of `height` rows, one fetch per strip, and on every way
// out the closing report (total + 10, total) and the areas cleared.
struct StripWriter {
  virtual ~StripWriter() = default;
  // Writes the buffer of `granted`, which the host handed out.
  virtual void writeStrip(const Rect16& granted, uint8_t* data, int32_t stride) = 0;
};
ResultCode fillStrips(FillHost& host, int32_t height, StripWriter& writer);
// The way out without a strip: the closing report, the areas cleared.
void closeFill(FillHost& host);

// 0 done, 1 no pattern, -128 stopped, or the host's nonzero fetch code.
ResultCode fillPattern(FillHost& host, const PatternRecord* pattern,
                       FillAnchor anchor = FillAnchor::area);
ResultCode fillPattern(FillHost& host, const PatternRecord* pattern, FillStores stores,
                       FillAnchor anchor = FillAnchor::area);
// Writes `rows` x `columns` pixels of planeCount bytes at data.
void fillStrip(const PatternRecord& pattern, int16_t planeCount, uint8_t* data, int32_t stride,
               int32_t rows, int32_t columns, FillStores stores = FillStores::ordinary);

// fillStrip for a block whose first pixel shows the tile's cell of row
// `rowPhase` and column `columnPhase` (taken mod n, so any value will do): a
// host that writes an area in blocks of its own fills each block so.
void fillStripAt(const PatternRecord& pattern, int16_t planeCount, uint8_t* data, int32_t stride,
                 int32_t rows, int32_t columns, int32_t rowPhase, int32_t columnPhase,
                 FillStores stores = FillStores::ordinary);
inline int32_t toFixed(int32_t n) { return n * 65536; }

#endif
