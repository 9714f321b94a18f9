#include "colour/ramp_plan.h"

#include <cmath>
#include <cstring>

#include "colour/colour_science.h"
#include "colour/mix.h"
#include "colour/threshold_matrix.h"
#include "support/memory.h"

void rampColour(const uint8_t* from, const uint8_t* to, double t, uint8_t* rgb) {
  for (int c = 0; c < 3; ++c) {
    const double linear = (1 - t) * decodeComponent(from[c]) + t * decodeComponent(to[c]);
    const double encoded = std::lround(255 * linearToSrgb(linear));
    rgb[c] = static_cast<uint8_t>(encoded < 0 ? 0 : encoded > 255 ? 255 : encoded);
  }
}

double rampPosition(int32_t i, int32_t length, int32_t firstPhase, int32_t n) {
  if (length <= 1 || i <= 0) return 0;
  if (i >= length - 1) return 1;
  const int32_t periodStart = i - (firstPhase + i) % n;
  const double t = (periodStart + (n - 1) / 2.0) / (length - 1);
  return t < 0 ? 0 : t > 1 ? 1 : t;
}

void freeRampPlans(RampPlans& plans) {
  freeBlock(plans.planOf);
  freeBlock(plans.byRank);
  plans = RampPlans();
}

ResultCode planRamp(const uint8_t* colors, int32_t count, const uint8_t* from, const uint8_t* to,
                    int32_t length, int32_t firstPhase, int size, RampPlans& plans) {
  freeRampPlans(plans);
  if (!colors || count <= 0 || size < 2 || size > kMaxMatrixSize) return RESULT_NO_PATTERN;
  if (length < 0) length = 0;
  const int32_t cells = size * size;
  const int32_t most = length < kMaxRampColours ? length : kMaxRampColours;
  plans.planOf = static_cast<int32_t*>(allocBlock(4 * (length > 0 ? length : 1)));
  plans.byRank = static_cast<int32_t*>(allocBlock(4 * cells * (most > 0 ? most : 1)));
  if (!plans.planOf || !plans.byRank) {
    freeRampPlans(plans);
    return RESULT_OUT_OF_MEMORY;
  }
  plans.length = length;
  plans.cells = cells;
  uint8_t last[3] = {0, 0, 0};
  for (int32_t i = 0; i < length; ++i) {
    uint8_t rgb[3];
    rampColour(from, to, rampPosition(i, length, firstPhase, size), rgb);
    // The bound holds in exact arithmetic; rounding cannot push past it.
    if (plans.planCount == 0 || (std::memcmp(rgb, last, 3) != 0 && plans.planCount < most)) {
      mixRanks(colors, count, rgb, size, plans.byRank + plans.planCount * cells);
      ++plans.planCount;
      std::memcpy(last, rgb, 3);
    }
    plans.planOf[i] = plans.planCount - 1;
  }
  return RESULT_OK;
}
