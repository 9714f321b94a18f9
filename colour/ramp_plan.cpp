#include "colour/ramp_plan.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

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

namespace {
constexpr double kRampSteps = 256;
}  // namespace

double rampPosition(int32_t i, int32_t length, int32_t firstPhase, int32_t n) {
  if (length <= 1 || i <= 0) return 0;
  if (i >= length - 1) return 1;
  const int32_t periodStart = i - (firstPhase + i) % n;
  const double t = (periodStart + (n - 1) / 2.0) / (length - 1);
  // On a grid of 256 steps, as fine as 8-bit colour: wider areas would
  // otherwise ask for a search per period of the matrix.
  const double stepped = std::round(t * kRampSteps) / kRampSteps;
  return stepped < 0 ? 0 : stepped > 1 ? 1 : stepped;
}

void freeRampPlans(RampPlans& plans) {
  freeBlock(plans.planOf);
  freeBlock(plans.byRank);
  plans = RampPlans();
}

namespace {
// The full search runs at every kFullSearchEvery-th distinct colour (and the
// last); the colours between take their mix from the colours of the two
// full plans around them, which is where their best mix lies: the ramp
// moves little between neighbours. A quarter of the time per plan or less.
constexpr int32_t kFullSearchEvery = 16;

// The palette indexes that either plan uses, ascending, without repeats.
int poolOf(const int32_t* first, const int32_t* second, int32_t cells, int32_t* pool) {
  int n = 0;
  for (const int32_t* plan : {first, second}) {
    for (int32_t r = 0; r < cells; ++r) {
      const int32_t index = plan[r];
      int at = 0;
      while (at < n && pool[at] < index) ++at;
      if (at < n && pool[at] == index) continue;
      for (int k = n; k > at; --k) pool[k] = pool[k - 1];
      pool[at] = index;
      ++n;
    }
  }
  return n;
}
}  // namespace

ResultCode planRamp(const uint8_t* colors, int32_t count, const uint8_t* from, const uint8_t* to,
                    int32_t length, int32_t firstPhase, int size, RampPlans& plans) {
  freeRampPlans(plans);
  if (!colors || count <= 0 || size < 2 || size > kMaxMatrixSize) return RESULT_NO_PATTERN;
  if (length < 0) length = 0;
  const int32_t cells = size * size;
  const int32_t most = length < kMaxRampColours ? length : kMaxRampColours;
  plans.planOf = static_cast<int32_t*>(allocBlock(4 * (length > 0 ? length : 1)));
  plans.byRank = static_cast<int32_t*>(allocBlock(4 * cells * (most > 0 ? most : 1)));
  uint8_t* targets = static_cast<uint8_t*>(allocBlock(3 * (most > 0 ? most : 1)));
  if (!plans.planOf || !plans.byRank || !targets) {
    freeBlock(targets);
    freeRampPlans(plans);
    return RESULT_OUT_OF_MEMORY;
  }
  plans.length = length;
  plans.cells = cells;
  for (int32_t i = 0; i < length; ++i) {
    uint8_t rgb[3];
    rampColour(from, to, rampPosition(i, length, firstPhase, size), rgb);
    uint8_t* last = targets + 3 * (plans.planCount - 1);
    // The bound holds in exact arithmetic; rounding cannot push past it.
    if (plans.planCount == 0 || (std::memcmp(rgb, last, 3) != 0 && plans.planCount < most)) {
      std::memcpy(targets + 3 * plans.planCount, rgb, 3);
      ++plans.planCount;
    }
    plans.planOf[i] = plans.planCount - 1;
  }
  auto planAt = [&](int32_t k) { return plans.byRank + k * cells; };
  for (int32_t k = 0; k < plans.planCount; ++k) {
    if (k % kFullSearchEvery == 0 || k == plans.planCount - 1)
      mixRanks(colors, count, targets + 3 * k, size, planAt(k));
  }
  int32_t pool[2 * kMaxMatrixSize * kMaxMatrixSize];
  for (int32_t k = 0; k < plans.planCount; ++k) {
    if (k % kFullSearchEvery == 0 || k == plans.planCount - 1) continue;
    const int32_t before = k - k % kFullSearchEvery;
    const int32_t after = before + kFullSearchEvery < plans.planCount ? before + kFullSearchEvery
                                                                      : plans.planCount - 1;
    const int n = poolOf(planAt(before), planAt(after), cells, pool);
    mixRanks(colors, count, targets + 3 * k, size, planAt(k), pool, n);
  }
  freeBlock(targets);
  return RESULT_OK;
}
