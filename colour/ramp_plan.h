#ifndef PATCHWERK_COLOUR_RAMP_PLAN_H
#define PATCHWERK_COLOUR_RAMP_PLAN_H
// Mixing plans along a ramp from one colour to another. The ramp's colour at
// t (0 at its start, 1 at its end) is the mix (1 - t) A + t B in linear
// light, so that the mix of two table colours is exactly a density ramp of
// those two. Each distinct colour of the ramp, in sRGB bytes, gets one plan
// (colour/mix.h); ordered dithering then takes each pixel's colour from its
// position's plan at its rank in the threshold matrix.
#include <cstdint>

#include "support/results.h"

// The ramp's colour at t, rounded to sRGB bytes.
void rampColour(const uint8_t* from, const uint8_t* to, double t, uint8_t* rgb);

// Where position i of a ramp of `length` positions samples it. The ramp is
// sampled once per period of the n x n threshold matrix, at the period's
// centre, so that every period shows its mix whole: sampled at each position,
// the rows of one column see only n of the matrix's ranks, and where the
// plans change their colours from column to column a period's average
// strayed from the ideal (CIEDE2000 0.6 to 0.8 on the web palette against
// 0.1 to 0.3 so), and rounded to 1/256 of the ramp. The first and last
// positions are the ramp's ends themselves. firstPhase: the matrix column
// (row) of position 0.
double rampPosition(int32_t i, int32_t length, int32_t firstPhase, int32_t n);

// A ramp of `length` positions sampled by rampPosition: the first colour at
// the first position and the second at the last.
struct RampPlans {
  int32_t length = 0;
  int32_t cells = 0;          // size * size of the matrix
  int32_t planCount = 0;      // distinct colours
  int32_t* planOf = nullptr;  // per position, its plan
  int32_t* byRank = nullptr;  // per plan, `cells` palette indexes by rank
};

// Each component of the ramp's colour is monotone in t, so a colour never
// comes back once left: at most 1 + 3 x 255 distinct colours.
constexpr int32_t kMaxRampColours = 766;

// 0; 1 when the table has no colours (nothing is kept); -108 without memory.
ResultCode planRamp(const uint8_t* colors, int32_t count, const uint8_t* from, const uint8_t* to,
                    int32_t length, int32_t firstPhase, int size, RampPlans& plans);
void freeRampPlans(RampPlans& plans);

// The palette index for position `position` at rank `rank`.
inline int32_t rampIndex(const RampPlans& plans, int32_t position, int32_t rank) {
  return plans.byRank[plans.planOf[position] * plans.cells + rank];
}

#endif
