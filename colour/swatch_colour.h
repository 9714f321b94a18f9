#ifndef PATCHWERK_COLOUR_SWATCH_COLOUR_H
#define PATCHWERK_COLOUR_SWATCH_COLOUR_H
// The colour models of swatch files turned into the table's red, green and
// blue bytes. Every input is clamped to its range first, and a value that is
// not a number counts as 0.
#include <cstdint>

// Components 0..1 of sRGB, as they are encoded (no transfer applied).
void rgbFromUnit(double r, double g, double b, uint8_t* rgb);
// Ink 0..1 each, by the device-free formula R = (1 - C)(1 - K), G and B
// alike: the files name no printing profile that could do better.
void rgbFromCmyk(double c, double m, double y, double k, uint8_t* rgb);
// CIELAB of the D50 white (L 0..100), as print-oriented files hold it:
// to XYZ of D50, then through the Bradford-adapted matrix to linear sRGB
// (D65) and the sRGB transfer.
void rgbFromLabD50(double l, double a, double b, uint8_t* rgb);
// Hue, saturation, brightness 0..1 each (hue 1 is a full turn).
void rgbFromHsb(double h, double s, double v, uint8_t* rgb);

#endif
