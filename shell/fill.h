#ifndef PATCHWERK_SHELL_FILL_H
#define PATCHWERK_SHELL_FILL_H
// The fill: covers the filter area with the chosen pattern, in strips as tall
// as the pattern, asking the host for one strip's output buffer at a time.
// The tile's origin is the filter area's top-left corner. Each pattern row is
// built once per strip and copied along it; nothing is computed per pixel.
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
  // Asks for the strip [top, bottom); on 0, data and stride address its buffer.
  virtual int16_t fetchStrip(int16_t top, int16_t bottom, uint8_t*& data, int32_t& stride) = 0;
  // On every way out: clears the input and output areas.
  virtual void endFill() = 0;
};

// 0 done, 1 no pattern, -128 stopped, or the host's nonzero fetch code.
ResultCode fillPattern(FillHost& host, const PatternRecord* pattern);
// Writes `rows` x `columns` pixels of planeCount bytes at data.
void fillStrip(const PatternRecord& pattern, int16_t planeCount, uint8_t* data, int32_t stride,
               int32_t rows, int32_t columns);
inline int32_t toFixed(int32_t n) { return n * 65536; }

#endif
