/*
 * Compares the colour conversions and CIEDE2000 with published reference values, and checks that
 * decoding and encoding undo each other. The tests are independent and call the functions
 * directly, with tolerances matched to the digits of the reference values. Each loop sets a trace,
 * or names the value in its assertion, so that a failure can be tied to its row.
 */
#include "colour/colour_science.h"

#include <gtest/gtest.h>

namespace {

// Sharma, Wu and Dalal, "The CIEDE2000 colour-difference formula:
// implementation notes, supplementary test data, and mathematical
// observations" (2005), table 1: pairs of CIELAB colours and their
// difference, chosen to exercise the hue-angle and mean-hue cases.
struct Pair {
  Lab first, second;
  double difference;
};
// Neighbouring rows can differ by 0.0001 in one coordinate and still jump in result. With b at
// 0.0010 the hues of 2.4900, -0.0010 and its opposite lie 180 degrees apart and give 7.1792; at
// 0.0011 they pass 180, the mean hue moves to the other side of the circle and the result is
// 7.2195.
const Pair kSharmaPairs[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

}  // namespace

TEST(ColourScience, Ciede2000OfThePublishedTestPairs) {
  int row = 0;
  for (const Pair& p : kSharmaPairs) {
    // Counts from 1, so the trace gives the row's place in the table.
    SCOPED_TRACE(++row);
    // Both ways round: the formula is symmetric, its hue cases are not
    // written symmetrically.
    EXPECT_NEAR(ciede2000(p.first, p.second), p.difference, 5e-5);
    // 5e-5 is half a unit of the fourth decimal, the last one the table gives.
    EXPECT_NEAR(ciede2000(p.second, p.first), p.difference, 5e-5);
  }
  // Both chromas are 0 here, which takes the neutral path for the hue difference and the mean.
  // Every difference term is exactly 0, so the result can be compared without a tolerance.
  const Lab grey{50, 0, 0};
  EXPECT_EQ(ciede2000(grey, grey), 0);
}

TEST(ColourScience, SrgbDecodingAndEncoding) {
  // The two pieces of the sRGB transfer function and their join at 0.04045.
  EXPECT_EQ(srgbToLinear(0), 0);
  EXPECT_DOUBLE_EQ(srgbToLinear(1), 1);
  // 0.04045 itself still belongs to the straight piece; the next line falls on the power piece.
  // The values are so close that a visible step at the join would fail one of them.
  EXPECT_NEAR(srgbToLinear(0.04045), 0.04045 / 12.92, 1e-9);
  EXPECT_NEAR(srgbToLinear(0.04046), 0.0031315, 1e-6);
  EXPECT_NEAR(srgbToLinear(0.5), 0.2140411, 1e-6);
  // 10 is the last component on the straight piece: 10 / 255 is 0.0392, while 11 / 255 is 0.0431.
  const struct {
    int component;
    double linear;
  } components[] = {{0, 0},           {10, 0.0030353},  {51, 0.0331048},
                    {128, 0.2158605}, {200, 0.5775804}, {255, 1}};
  for (const auto& c : components) {
    SCOPED_TRACE(c.component);
    EXPECT_NEAR(decodeComponent(static_cast<uint8_t>(c.component)), c.linear, 1e-7);
  }
  // Covers all 256 components, so both pieces of the two functions are used. The functions have
  // separate thresholds, 0.04045 and 0.0031308, and a component that was decoded by one piece and
  // encoded by the other would not return this closely.
  for (int k = 0; k < 256; ++k) {
    const double back = 255 * linearToSrgb(decodeComponent(static_cast<uint8_t>(k)));
    ASSERT_NEAR(back, k, 1e-9);
  }
}

TEST(ColourScience, CielabOfTheSrgbPrimaries) {
  // The sRGB primaries and white under D65, as colour references list them.
  const struct {
    uint8_t rgb[3];
    Lab lab;
  } colours[] = {
      {{255, 255, 255}, {100, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{255, 0, 0}, {53.2408, 80.0925, 67.2032}},
      {{0, 255, 0}, {87.7347, -86.1827, 83.1793}},
      {{0, 0, 255}, {32.2970, 79.1875, -107.8602}},
      {{128, 128, 128}, {53.5850, 0, 0}},
  };
  for (const auto& c : colours) {
    // Packs the colour into one number for the trace: red is 255 * 65536 = 16711680.
    SCOPED_TRACE(static_cast<int>(c.rgb[0]) * 65536 + c.rgb[1] * 256 + c.rgb[2]);
    const Lab lab = labFromSrgb(c.rgb);
    // The white and grey rows expect a and b near 0, which holds only while the matrix and the
    // white point agree.
    EXPECT_NEAR(lab.l, c.lab.l, 0.01);
    EXPECT_NEAR(lab.a, c.lab.a, 0.01);
    EXPECT_NEAR(lab.b, c.lab.b, 0.01);
  }
}
