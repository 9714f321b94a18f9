#include "colour/swatch_colour.h"

#include <cmath>

#include "colour/colour_science.h"

namespace {
double unit(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0 too
uint8_t byteOf(double v) { return static_cast<uint8_t>(std::lround(unit(v) * 255)); }

// The inverse of CIELAB's cube-root compression.
double labInverse(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0;
  constexpr double kKappa = 24389.0 / 27.0;
  const double cube = t * t * t;
  return cube > kEpsilon ? cube : (116 * t - 16) / kKappa;
}
}  // namespace

void rgbFromUnit(double r, double g, double b, uint8_t* rgb) {
  rgb[0] = byteOf(r);
  rgb[1] = byteOf(g);
  rgb[2] = byteOf(b);
}

void rgbFromCmyk(double c, double m, double y, double k, uint8_t* rgb) {
  const double white = 1 - unit(k);
  rgbFromUnit((1 - unit(c)) * white, (1 - unit(m)) * white, (1 - unit(y)) * white, rgb);
}

void rgbFromLabD50(double l, double a, double b, uint8_t* rgb) {
  l = std::isnan(l) ? 0 : (l < 0 ? 0 : (l > 100 ? 100 : l));
  a = std::isnan(a) ? 0 : (a < -128 ? -128 : (a > 127 ? 127 : a));
  b = std::isnan(b) ? 0 : (b < -128 ? -128 : (b > 127 ? 127 : b));
  const double fy = (l + 16) / 116;
  const double fx = fy + a / 500;
  const double fz = fy - b / 200;
  // The D50 white point.
  const double x = 0.96422 * labInverse(fx);
  const double y = l > 8 ? fy * fy * fy : l / (24389.0 / 27.0);
  const double z = 0.82521 * labInverse(fz);
  // XYZ (D50) to linear sRGB, with the Bradford adaptation to D65 folded in.
  const double r = 3.1338561 * x - 1.6168667 * y - 0.4906146 * z;
  const double g = -0.9787684 * x + 1.9161415 * y + 0.0334540 * z;
  const double bl = 0.0719453 * x - 0.2289914 * y + 1.4052427 * z;
  rgbFromUnit(linearToSrgb(unit(r)), linearToSrgb(unit(g)), linearToSrgb(unit(bl)), rgb);
}

void rgbFromHsb(double h, double s, double v, uint8_t* rgb) {
  h = unit(h) * 6;
  s = unit(s);
  v = unit(v);
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  rgbFromUnit(table[sector][0], table[sector][1], table[sector][2], rgb);
}
