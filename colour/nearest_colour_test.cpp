#include "colour/nearest_colour.h"

#include <gtest/gtest.h>

#include <memory>

#include "colour/colour_table.h"
#include "support/memory.h"
#include "ui/editor_state.h"

namespace {
struct WebState {
  std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
  ColorTable web{};
  WebState() {
    buildWebPalette(&web);
    state->colorTables = state->currentTable = &web;
  }
  ~WebState() { freeBlock(web.colors); }
};
}  // namespace

TEST(NearestColor, WebPaletteCases) {
  WebState s;
  const long liveBefore = liveBlockCount();
  const struct {
    uint16_t color[3];
    int32_t index;
  } cases[] = {
      {{51, 102, 153}, 164},  // exact
      {{0, 0, 0}, 215},       // exact: the first of the 41 blacks
      {{255, 255, 230}, 0},   // nearest, no tie
      {{10, 10, 10}, 234},    // 41 blacks at 300: the sort's front, not the lowest index
      {{255, 255, 255}, 0},  {{65535, 65535, 65535}, 0},  // out of range: taken as 255, no overflow
      {{65535, 0, 0}, 35},                                // (255, 0, 0)
      {{300, 10, 10}, 35},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestColor(*s.state, c.color), c.index)
        << c.color[0] << "," << c.color[1] << "," << c.color[2];
  }
  EXPECT_EQ(liveBlockCount(), liveBefore);  // the entries were freed
}

TEST(RankColors, SortedDistancesWithoutExactMatch) {
  WebState s;
  const uint16_t nearWhite[3] = {255, 255, 230};
  int32_t exact = 0;
  DistanceEntry* entries = rankColors(&s.web, nearWhite, exact);
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(exact, -1);
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[0].distance, 625);
  EXPECT_EQ(entries[1].index, 1);
  EXPECT_EQ(entries[1].distance, 676);
  for (int i = 1; i < 256; ++i) ASSERT_LE(entries[i - 1].distance, entries[i].distance);
  freeBlock(entries);

  const uint16_t dark[3] = {10, 10, 10};
  entries = rankColors(&s.web, dark, exact);
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries[0].index, 234);
  EXPECT_EQ(entries[1].index, 236);
  EXPECT_EQ(entries[0].distance, 300);
  freeBlock(entries);

  const uint16_t nearlyWhite[3] = {250, 250, 250};
  entries = rankColors(&s.web, nearlyWhite, exact);
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries[0].distance, 75);
  EXPECT_EQ(entries[1].index, 36);  // 1, 6 and 36 tie at 2166
  EXPECT_EQ(entries[1].distance, 2166);
  freeBlock(entries);
}

TEST(RankColors, ExactMatchStopsAtTheLowestEqualIndex) {
  uint8_t colors[] = {9, 9, 9, 1, 2, 3, 1, 2, 3, 4, 5, 6};
  ColorTable table{nullptr, 4, colors};
  const uint16_t wanted[3] = {1, 2, 3};
  int32_t exact = -1;
  DistanceEntry* entries = rankColors(&table, wanted, exact);
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(exact, 1);
  // The loop stopped at once: nothing behind the match was filled in or sorted.
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[0].distance, 64 + 49 + 36);
  EXPECT_EQ(entries[2].index, 0);
  EXPECT_EQ(entries[2].distance, 0);
  freeBlock(entries);
}

TEST(NearestColor, NoColoursNoTableNoMemory) {
  WebState s;
  const uint16_t grey[3] = {128, 128, 128};
  failAllocationAt(1);
  EXPECT_EQ(nearestColor(*s.state, grey), -1);
  failAllocationAt(0);

  ColorTable empty{nullptr, 0, nullptr};
  s.state->currentTable = &empty;
  EXPECT_EQ(nearestColor(*s.state, grey), -1);
  s.state->currentTable = nullptr;
  EXPECT_EQ(nearestColor(*s.state, grey), -1);
}

TEST(NearestColor, SameColorAndCompareDistance) {
  const uint16_t a[3] = {1, 2, 3}, b[3] = {1, 2, 3}, c[3] = {1, 2, 4}, d[3] = {0, 2, 3};
  EXPECT_TRUE(sameColor(a, b));
  EXPECT_FALSE(sameColor(a, c));
  EXPECT_FALSE(sameColor(a, d));
  const DistanceEntry near{7, 10}, far{3, 195075};
  EXPECT_LT(compareDistance(0, &near, &far), 0);
  EXPECT_GT(compareDistance(0, &far, &near), 0);
  EXPECT_EQ(compareDistance(99, &near, &near), 0);
  EXPECT_EQ(compareDistance(0, &far, &near), 195065);
}
