/*
 * Converts sRGB bytes to linear light and on to CIELAB, and measures the distance between two Lab
 * colours. A colour passes through decodeColor, which looks its components up in a table, and then
 * labFromLinear, which applies the matrix, divides by the white and bends the result with labF.
 * ciede2000 takes two such Lab values and treats neutral colours, which have no hue, as a case of
 * their own.
 */
#include "colour/colour_science.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The sRGB primaries' matrix to XYZ and the D65 white it is normalised to.
constexpr double kToXyz[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                 {0.2126729, 0.7151522, 0.0721750},
                                 {0.0193339, 0.1191920, 0.9503041}};
// Equals the row sums of kToXyz, so linear (1, 1, 1) gives ratios of 1 and Lab (100, 0, 0). Change
// the two together, or greys pick up a tint.
constexpr double kWhite[3] = {0.95047, 1.00000, 1.08883};

struct DecodeTable {
  double values[256];
  DecodeTable() {
    for (int k = 0; k < 256; ++k) values[k] = srgbToLinear(k / 255.0);
  }
};

// Below (6/29)^3, about 0.008856, a straight line replaces the cube root, whose slope grows
// without bound towards 0. At t = 0 it gives 4/29, and 116 * 4/29 - 16 makes L exactly 0 for
// black.
double labF(double t) {
  constexpr double delta = 6.0 / 29.0;
  if (t > delta * delta * delta) return std::cbrt(t);
  return t / (3 * delta * delta) + 4.0 / 29.0;
}

double degrees(double radians) { return radians * 180.0 / kPi; }
double radians(double degrees) { return degrees * kPi / 180.0; }

// Hue angle in degrees 0..360; 0 for a neutral colour.
double hueAngle(double b, double a) {
  if (a == 0 && b == 0) return 0;
  const double h = degrees(std::atan2(b, a));
  // atan2 gives -180..180, so -90 becomes 270.
  return h < 0 ? h + 360 : h;
}

}  // namespace

double srgbToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double v) {
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

double decodeComponent(uint8_t component) {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static const DecodeTable table;
  return table.values[component];
}

LinearRgb decodeColor(const uint8_t* rgb) {
  return {decodeComponent(rgb[0]), decodeComponent(rgb[1]), decodeComponent(rgb[2])};
}

Lab labFromLinear(const LinearRgb& c) {
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double xyz = kToXyz[i][0] * c.r + kToXyz[i][1] * c.g + kToXyz[i][2] * c.b;
    f[i] = labF(xyz / kWhite[i]);
  }
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

Lab labFromSrgb(const uint8_t* rgb) { return labFromLinear(decodeColor(rgb)); }

// After Sharma, Wu and Dalal's statement of the formula (2005), including
// their notes on the hue mean and difference of a neutral colour.
double ciede2000(const Lab& x, const Lab& y) {
  const double c1 = std::hypot(x.a, x.b);
  const double c2 = std::hypot(y.a, y.b);
  const double cMean = (c1 + c2) / 2;
  const double cMean7 = std::pow(cMean, 7);
  // g is 0.5 for neutral colours and falls towards 0 as chroma grows; the constant also keeps the
  // denominator above 0.
  const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + 6103515625.0)));  // 25^7
  const double a1 = (1 + g) * x.a;
  const double a2 = (1 + g) * y.a;
  const double cp1 = std::hypot(a1, x.b);
  const double cp2 = std::hypot(a2, y.b);
  const double hp1 = hueAngle(x.b, a1);
  const double hp2 = hueAngle(y.b, a2);

  const double dL = y.l - x.l;
  const double dC = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    // Takes the short way round the circle: from 350 to 10 the raw -340 becomes 20.
    dh = hp2 - hp1;
    if (dh > 180)
      dh -= 360;
    else if (dh < -180)
      dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

  const double lMean = (x.l + y.l) / 2;
  const double cpMean = (cp1 + cp2) / 2;
  // For a neutral colour the sum is left whole: its hue is 0, so the sum is the other colour's
  // hue. Otherwise 350 and 10 add up to 360 and average to 0, not to 180.
  double hMean = hp1 + hp2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(hp1 - hp2) <= 180)
      hMean /= 2;
    else
      hMean = hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                   0.32 * std::cos(radians(3 * hMean + 6)) -
                   0.20 * std::cos(radians(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double cpMean7 = std::pow(cpMean, 7);
  const double rC = 2 * std::sqrt(cpMean7 / (cpMean7 + 6103515625.0));
  const double l50 = (lMean - 50) * (lMean - 50);
  const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sC = 1 + 0.045 * cpMean;
  const double sH = 1 + 0.015 * cpMean * t;
  const double rT = -std::sin(radians(2 * dTheta)) * rC;

  const double lTerm = dL / sL;
  const double cTerm = dC / sC;
  const double hTerm = dH / sH;
  return std::sqrt(lTerm * lTerm + cTerm * cTerm + hTerm * hTerm + rT * cTerm * hTerm);
}
