#ifndef PATCHWERK_COLOUR_COLOUR_SCIENCE_H
#define PATCHWERK_COLOUR_COLOUR_SCIENCE_H
// How colours mix and how far apart they look: sRGB components (0..255) are
// decoded to linear light, where averaging is what the eye does with fine
// patterns; differences are judged in CIELAB (D65 white) by CIEDE2000.
#include <cstdint>

struct LinearRgb {
  double r, g, b;  // 0..1, linear light
};

struct Lab {
  double l, a, b;
};

// The sRGB transfer function and its inverse, on 0..1.
double srgbToLinear(double encoded);
double linearToSrgb(double linear);
// A component 0..255 decoded (from a table made once).
double decodeComponent(uint8_t component);
LinearRgb decodeColor(const uint8_t* rgb);

Lab labFromLinear(const LinearRgb& color);
Lab labFromSrgb(const uint8_t* rgb);

// CIEDE2000 with the parametric factors kL = kC = kH = 1.
double ciede2000(const Lab& first, const Lab& second);

#endif
