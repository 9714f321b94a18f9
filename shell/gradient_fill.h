#ifndef PATCHWERK_SHELL_GRADIENT_FILL_H
#define PATCHWERK_SHELL_GRADIENT_FILL_H
// The gradient fill: covers the filter area with a dithered ramp from one
// colour at its left (top) edge to another at its right (bottom) edge, in the
// colours of a table. It runs like the pattern fill (shell/fill.h), in strips
// as tall as the threshold matrix with progress and stop, and reads no input
// pixels. The plans are made once per distinct colour of the ramp
// (colour/ramp_plan.h); each pixel then takes its position's plan at its rank
// in the matrix, which starts at the area's corner or the image's origin.
//
// A vertical ramp is the transpose of a horizontal one: it uses the matrix
// transposed, so that turning the area turns the result.
#include <cstdint>

#include "shell/fill.h"
#include "support/results.h"

enum class RampDirection : uint8_t { horizontal, vertical };

constexpr int kDefaultRampSize = 8;

struct GradientChoice {
  uint8_t from[3];
  uint8_t to[3];
  RampDirection direction;
  uint8_t size;        // of the threshold matrix, 2..8
  int32_t colorCount;  // of the table below
  uint8_t colors[256 * 3];
};

// 0 done, 1 when the table has no colours, -108 without memory for the
// plans, -128 stopped, or the host's nonzero fetch code.
ResultCode fillGradient(FillHost& host, const GradientChoice& gradient,
                        FillAnchor anchor = FillAnchor::area);

#endif
