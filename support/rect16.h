#ifndef PATCHWERK_SUPPORT_RECT16_H
#define PATCHWERK_SUPPORT_RECT16_H
#include <cstdint>

// The host's areas and the cached grid area: top, left, bottom, right.
struct Rect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(Rect16) == 8, "Rect16 is four 16-bit values");

// A window rectangle as the platform gives it: left, top, right, bottom;
// right and bottom edges excluded.
struct Rect32 {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

#endif
