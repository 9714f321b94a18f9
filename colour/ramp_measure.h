#ifndef PATCHWERK_COLOUR_RAMP_MEASURE_H
#define PATCHWERK_COLOUR_RAMP_MEASURE_H
// How closely a dithered horizontal ramp follows its ideal, for tests and
// benchmarks: each block of `block` columns is averaged over all its rows in
// linear light and compared with the ideal at the block's centre.
#include <cstddef>
#include <cstdint>

#include "colour/colour_science.h"

struct RampQuality {
  double meanError = 0;  // CIEDE2000, over the blocks
  double worstError = 0;
  double worstBackward = 0;  // the largest L* step against the ideal's direction
};

// pixels: width x height, 3 bytes each, rows packed.
inline RampQuality measureRamp(const uint8_t* pixels, int width, int height, const uint8_t* from,
                               const uint8_t* to, int block = 8) {
  RampQuality q;
  const int blocks = width / block;
  const LinearRgb a = decodeColor(from), b = decodeColor(to);
  double lastL = 0, lastIdealL = 0;
  for (int k = 0; k < blocks; ++k) {
    LinearRgb sum{0, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = k * block; x < (k + 1) * block; ++x) {
        const LinearRgb c = decodeColor(pixels + 3 * (static_cast<size_t>(y) * width + x));
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
      }
    }
    const double n = static_cast<double>(block) * height;
    const double t = (k * block + (block - 1) / 2.0) / (width - 1);
    const Lab ideal =
        labFromLinear({(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g, (1 - t) * a.b + t * b.b});
    const Lab got = labFromLinear({sum.r / n, sum.g / n, sum.b / n});
    const double error = ciede2000(ideal, got);
    q.meanError += error / blocks;
    if (error > q.worstError) q.worstError = error;
    if (k > 0) {
      const double direction = ideal.l >= lastIdealL ? 1 : -1;
      const double backward = -direction * (got.l - lastL);
      if (backward > q.worstBackward) q.worstBackward = backward;
    }
    lastL = got.l;
    lastIdealL = ideal.l;
  }
  return q;
}

#endif
