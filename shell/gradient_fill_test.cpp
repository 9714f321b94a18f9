#include "shell/gradient_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colour/colour_science.h"
#include "colour/colour_table.h"
#include "colour/mix.h"
#include "colour/ramp_measure.h"
#include "colour/ramp_plan.h"
#include "colour/threshold_matrix.h"
#include "shell/fake_fill_host.h"
#include "support/memory.h"

namespace {

GradientChoice webGradient(std::vector<uint8_t> from, std::vector<uint8_t> to,
                           RampDirection direction = RampDirection::horizontal, int size = 8) {
  GradientChoice g{};
  ColorTable web{};
  buildWebPalette(&web);
  std::memcpy(g.colors, web.colors, 3 * kWebPaletteColors);
  freeBlock(web.colors);
  g.colorCount = kWebPaletteColors;
  std::memcpy(g.from, from.data(), 3);
  std::memcpy(g.to, to.data(), 3);
  g.direction = direction;
  g.size = static_cast<uint8_t>(size);
  return g;
}

std::vector<uint8_t> pixel(const FakeHost& host, int32_t x, int32_t y) {
  return {host.at(x, y, 0), host.at(x, y, 1), host.at(x, y, 2)};
}

// The area's pixels alone, 3 bytes each, rows packed.
std::vector<uint8_t> areaPixels(const FakeHost& host) {
  std::vector<uint8_t> out;
  for (int32_t y = host.area.top; y < host.area.bottom; ++y)
    for (int32_t x = host.area.left; x < host.area.right; ++x)
      for (int p = 0; p < 3; ++p) out.push_back(host.at(x, y, p));
  return out;
}

}  // namespace

TEST(GradientFill, BlockAveragesFollowTheIdealRamp) {
  // Pairs that cross the palette's cube, and random ones.
  std::vector<std::vector<uint8_t>> ends = {{0, 0, 0},     {255, 255, 255}, {200, 120, 40},
                                            {10, 60, 220}, {255, 0, 0},     {0, 255, 255}};
  std::mt19937 random(22);
  for (int k = 0; k < 4; ++k) {
    ends.push_back({static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random() & 255),
                    static_cast<uint8_t>(random() & 255)});
    ends.push_back({static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random() & 255),
                    static_cast<uint8_t>(random() & 255)});
  }
  for (size_t k = 0; k + 1 < ends.size(); k += 2) {
    const GradientChoice g = webGradient(ends[k], ends[k + 1]);
    SCOPED_TRACE(std::to_string(g.from[0]) + "," + std::to_string(g.from[1]) + "," +
                 std::to_string(g.from[2]) + " to " + std::to_string(g.to[0]) + "," +
                 std::to_string(g.to[1]) + "," + std::to_string(g.to[2]));
    FakeHost host(256, 32, 3, Rect16{0, 0, 32, 256});
    ASSERT_EQ(fillGradient(host, g), 0);
    const RampQuality q = measureRamp(host.pixels.data(), 256, 32, g.from, g.to);
    EXPECT_LE(q.meanError, 0.5);
    EXPECT_LE(q.worstError, 2.0);
    EXPECT_LE(q.worstBackward, 1.0);
  }
}

TEST(GradientFill, TwoTableColoursGiveAnExactDensityRamp) {
  // Between two colours of the table the ideal is exactly a share of cells
  // in each: every pixel is the lighter one where its rank lies in the top
  // k of the matrix, k following the ramp from none to all.
  const uint8_t dark[3] = {51, 0, 102}, light[3] = {255, 204, 153};
  uint8_t colors[6];
  std::memcpy(colors, dark, 3);
  std::memcpy(colors + 3, light, 3);
  for (const FillAnchor anchor : {FillAnchor::area, FillAnchor::image}) {
    GradientChoice g{};
    std::memcpy(g.colors, colors, 6);
    g.colorCount = 2;
    std::memcpy(g.from, dark, 3);
    std::memcpy(g.to, light, 3);
    g.size = 8;
    FakeHost host(110, 19, 3, Rect16{3, 5, 19, 110});
    const int32_t length = 105;
    ASSERT_EQ(fillGradient(host, g, anchor), 0);
    uint8_t ranks[64];
    thresholdMatrix(8, ranks);
    int32_t lastLight = 0;
    for (int32_t i = 0; i < length; ++i) {
      const int32_t x = host.area.left + i;
      const double t = rampPosition(i, length, tilePhase(5, 5, 8, anchor), 8);
      uint8_t rgb[3];
      rampColour(dark, light, t, rgb);
      int32_t byRank[64];
      ASSERT_TRUE(mixRanks(colors, 2, rgb, 8, byRank));
      int32_t lit = 0;
      for (int32_t r = 0; r < 64; ++r) lit += byRank[r] == 1;
      EXPECT_LE(std::abs(lit - 64 * t), 1.0) << i;
      EXPECT_GE(lit, lastLight) << i;
      lastLight = lit;
      if (i == 0 || i == length - 1) {
        EXPECT_EQ(lit, i == 0 ? 0 : 64);
      }
      for (int32_t y = host.area.top; y < host.area.bottom; ++y) {
        const int32_t px = tilePhase(x, host.area.left, 8, anchor);
        const int32_t py = tilePhase(y, host.area.top, 8, anchor);
        const uint8_t* want = ranks[8 * px + py] < 64 - lit ? dark : light;
        ASSERT_EQ(pixel(host, x, y), std::vector<uint8_t>(want, want + 3)) << x << "," << y;
      }
    }
  }
}

TEST(GradientFill, EndsThatTheTableHoldsAreExactAtTheEdges) {
  struct Case {
    std::vector<uint8_t> from, to;
    RampDirection direction;
    int size;
  } cases[] = {
      {{0, 51, 102}, {255, 153, 0}, RampDirection::horizontal, 8},
      {{255, 255, 255}, {0, 0, 0}, RampDirection::vertical, 8},
      {{204, 0, 51}, {51, 204, 153}, RampDirection::horizontal, 3},
      {{102, 102, 255}, {255, 255, 0}, RampDirection::vertical, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    FakeHost host(40, 30, 3, Rect16{1, 2, 29, 38});
    ASSERT_EQ(fillGradient(host, webGradient(c.from, c.to, c.direction, c.size)), 0);
    const bool vertical = c.direction == RampDirection::vertical;
    const int32_t across = vertical ? 36 : 28;
    for (int32_t k = 0; k < across; ++k) {
      const int32_t firstX = vertical ? 2 + k : 2, firstY = vertical ? 1 : 1 + k;
      const int32_t lastX = vertical ? 2 + k : 37, lastY = vertical ? 28 : 1 + k;
      EXPECT_EQ(pixel(host, firstX, firstY), c.from);
      EXPECT_EQ(pixel(host, lastX, lastY), c.to);
    }
  }
}

TEST(GradientFill, AVerticalRampIsTheTransposeOfAHorizontalOne) {
  for (const FillAnchor anchor : {FillAnchor::area, FillAnchor::image}) {
    for (const int size : {3, 8}) {
      SCOPED_TRACE(size);
      FakeHost across(40, 30, 3, Rect16{3, 5, 27, 38});
      FakeHost down(30, 40, 3, Rect16{5, 3, 38, 27});
      GradientChoice g =
          webGradient({30, 200, 90}, {250, 40, 160}, RampDirection::horizontal, size);
      ASSERT_EQ(fillGradient(across, g, anchor), 0);
      g.direction = RampDirection::vertical;
      ASSERT_EQ(fillGradient(down, g, anchor), 0);
      for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
          ASSERT_EQ(pixel(across, x, y), pixel(down, y, x)) << x << "," << y;
    }
  }
}

TEST(GradientFill, StripsProgressAndStopAsInThePatternFill) {
  const std::vector<std::string> strips = {
      "begin 1,9",   "progress 0/17",  "abort?", "fetch 2-6",   "progress 4/17",  "abort?",
      "fetch 6-10",  "progress 8/17",  "abort?", "fetch 10-14", "progress 12/17", "abort?",
      "fetch 14-18", "progress 16/17", "abort?", "fetch 18-19", "progress 27/17", "end"};
  for (const RampDirection direction : {RampDirection::horizontal, RampDirection::vertical}) {
    const GradientChoice g = webGradient({0, 0, 0}, {255, 200, 0}, direction, 4);
    FakeHost host(10, 20, 3, Rect16{2, 1, 19, 9});
    ASSERT_EQ(fillGradient(host, g), 0);
    EXPECT_EQ(host.log, strips);

    FakeHost stopped(10, 20, 3, Rect16{2, 1, 19, 9});
    stopped.abortAtCall = 2;
    EXPECT_EQ(fillGradient(stopped, g), RESULT_CANCELLED);
    EXPECT_EQ(stopped.fetchCalls, 1);
    EXPECT_EQ(stopped.log.back(), "end");
    EXPECT_EQ(stopped.log[stopped.log.size() - 2], "progress 27/17");
    EXPECT_EQ(areaPixels(stopped).size(), areaPixels(host).size());
    for (int32_t x = 1; x < 9; ++x) {
      EXPECT_EQ(pixel(stopped, x, 5), pixel(host, x, 5));
      EXPECT_EQ(stopped.at(x, 6, 0), kUntouched);
    }

    FakeHost failing(10, 20, 3, Rect16{2, 1, 19, 9});
    failing.failFetchAt = 3;
    failing.failCode = -33;
    EXPECT_EQ(fillGradient(failing, g), -33);
    EXPECT_EQ(failing.at(4, 10, 0), kUntouched);
    EXPECT_EQ(failing.log.back(), "end");
  }
}

TEST(GradientFill, ATableWithoutColoursFillsNothingAndClosesTheRun) {
  GradientChoice g = webGradient({0, 0, 0}, {255, 255, 255});
  g.colorCount = 0;
  FakeHost host(8, 8, 3, Rect16{0, 0, 8, 8});
  EXPECT_EQ(fillGradient(host, g), RESULT_NO_PATTERN);
  EXPECT_EQ(host.log, (std::vector<std::string>{"progress 18/8", "end"}));
  EXPECT_EQ(host.at(0, 0, 0), kUntouched);
}

TEST(GradientFill, PlanesBeyondThreeGet255LikeThePatternFill) {
  const GradientChoice g = webGradient({0, 51, 102}, {255, 153, 0});
  for (const int16_t planes : {1, 4, 6}) {
    FakeHost host(12, 9, planes, Rect16{0, 0, 9, 12});
    ASSERT_EQ(fillGradient(host, g), 0);
    EXPECT_EQ(host.at(0, 0, 0), 0);
    for (int p = 3; p < planes; ++p) EXPECT_EQ(host.at(5, 4, p), 255);
    if (planes > 1) {
      EXPECT_EQ(host.at(11, 8, 1), 153);
    }
  }
}

TEST(RampPlan, OnePlanPerDistinctColourOfTheRamp) {
  ColorTable web{};
  buildWebPalette(&web);
  const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
  const uint8_t orange[3] = {200, 120, 40}, blue[3] = {10, 60, 220};
  struct Case {
    const uint8_t *from, *to;
    int32_t length;
  } cases[] = {{black, white, 8000}, {orange, blue, 3000}, {black, white, 1}, {orange, orange, 50}};
  for (const Case& c : cases) {
    RampPlans plans;
    ASSERT_EQ(planRamp(web.colors, web.count, c.from, c.to, c.length, 0, 8, plans), 0);
    int32_t distinct = 0;
    uint8_t last[3] = {0, 0, 0};
    for (int32_t i = 0; i < c.length; ++i) {
      uint8_t rgb[3];
      rampColour(c.from, c.to, rampPosition(i, c.length, 0, 8), rgb);
      if (i == 0 || std::memcmp(rgb, last, 3) != 0) ++distinct;
      std::memcpy(last, rgb, 3);
    }
    EXPECT_EQ(plans.planCount, distinct) << c.length;
    EXPECT_LE(plans.planCount, kMaxRampColours);
    freeRampPlans(plans);
  }
  freeBlock(web.colors);
}

TEST(GradientFill, LargeAreasGetEveryPixelFromItsPlanAtItsRank) {
  // Above the streaming threshold, with a host that clips the strips on the
  // left: every pixel is its position's plan at its rank all the same.
  for (const RampDirection direction : {RampDirection::horizontal, RampDirection::vertical}) {
    const GradientChoice g = webGradient({250, 10, 90}, {20, 240, 200}, direction, 5);
    const Rect16 area = {3, 7, 1003, 1107};
    FakeHost host(1110, 1004, 4, area);
    host.clips = true;
    host.clip = Rect16{0, 9, 1004, 1110};
    ASSERT_GE(int64_t{1000} * 1100 * 4, kStreamingBytes);
    ASSERT_EQ(fillGradient(host, g, FillAnchor::image), 0);
    const bool vertical = direction == RampDirection::vertical;
    RampPlans plans;
    const int32_t first = vertical ? 3 % 5 : 7 % 5;
    ASSERT_EQ(
        planRamp(g.colors, g.colorCount, g.from, g.to, vertical ? 1000 : 1100, first, 5, plans), 0);
    uint8_t ranks[25];
    thresholdMatrix(5, ranks);
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = 7; x < area.right; ++x) {
        if (x < 9) {
          ASSERT_EQ(host.at(x, y, 0), kUntouched);
          continue;
        }
        const int32_t along = vertical ? y % 5 : x % 5, across = vertical ? x % 5 : y % 5;
        const int32_t index =
            rampIndex(plans, vertical ? y - area.top : x - area.left, ranks[5 * along + across]);
        const uint8_t* want = g.colors + 3 * index;
        for (int p = 0; p < 3; ++p) ASSERT_EQ(host.at(x, y, p), want[p]) << x << "," << y;
        ASSERT_EQ(host.at(x, y, 3), 255);
      }
    }
    freeRampPlans(plans);
  }
}
