#include "support/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Records of a key and a tag: equal keys show the order the sort leaves them in.
struct Item {
  int32_t key;
  char tag;
};

int calls = 0;
uintptr_t seenUser = 0;
int32_t byKey(uintptr_t user, const void* a, const void* b) {
  ++calls;
  seenUser = user;
  return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

std::string sortedTags(std::vector<Item> items, uintptr_t user = 0) {
  sortRecords(items.data(), static_cast<uint32_t>(items.size()), sizeof(Item), byKey, user);
  std::string tags;
  for (const Item& item : items) tags += item.tag;
  return tags;
}
}  // namespace

TEST(SortRecords, OrderOfEqualRecordsIsThatOfTheProcedure) {
  struct Case {
    std::vector<Item> input;
    const char* expected;
  } cases[] = {
      {{{0, 'a'}, {0, 'b'}}, "ab"},
      {{{1, 'a'}, {0, 'b'}}, "ba"},
      {{{0, 'a'}, {0, 'b'}, {0, 'c'}}, "cba"},
      {{{0, 'a'}, {0, 'b'}, {0, 'c'}, {0, 'd'}}, "cdba"},
      {{{0, 'a'}, {0, 'b'}, {0, 'c'}, {0, 'd'}, {0, 'e'}}, "aedcb"},
  };
  for (const Case& c : cases) EXPECT_EQ(sortedTags(c.input), c.expected);
}

TEST(SortRecords, NoComparisonForFewerThanTwoRecords) {
  calls = 0;
  EXPECT_EQ(sortedTags({}), "");
  EXPECT_EQ(sortedTags({{5, 'x'}}), "x");
  EXPECT_EQ(calls, 0);
}

TEST(SortRecords, SortsDescendingInputAndLargeArraysAndPassesTheUserWord) {
  for (int n : {2, 13, 24, 25, 26, 100, 1000}) {
    std::vector<Item> items;
    for (int i = n; i > 0; --i) items.push_back({i, 'x'});
    for (int i = 0; i < n; ++i) items.push_back({(i * 7919) % 31, 'y'});
    sortRecords(items.data(), static_cast<uint32_t>(items.size()), sizeof(Item), byKey, 0xABCD);
    for (size_t i = 1; i < items.size(); ++i) ASSERT_LE(items[i - 1].key, items[i].key) << n;
    EXPECT_EQ(seenUser, 0xABCDu);
  }
}

// The comparisons of one sort, as pairs of record positions in the array.
std::vector<std::pair<long, long>> trace;
const Item* traceBase = nullptr;
int32_t tracingByKey(uintptr_t, const void* a, const void* b) {
  trace.emplace_back(static_cast<const Item*>(a) - traceBase,
                     static_cast<const Item*>(b) - traceBase);
  return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

TEST(SortRecords, MedianOfThreeFromTwentyFiveRecords) {
  // Candidates at 0, 12 (= 25/2) and 13 (= 13 mod 25) with keys 2, 0, 1: the
  // median is the one at 13, found with the three comparisons in their fixed
  // argument order, then exchanged to the front as the pivot.
  std::vector<Item> items(25, Item{1, '.'});
  items[0] = {2, 'a'};
  items[12] = {0, 'b'};
  items[13] = {1, 'c'};
  trace.clear();
  traceBase = items.data();
  sortRecords(items.data(), 25, sizeof(Item), tracingByKey, 0);
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(trace[0], std::make_pair(0L, 12L));
  EXPECT_EQ(trace[1], std::make_pair(0L, 13L));
  EXPECT_EQ(trace[2], std::make_pair(12L, 13L));
  EXPECT_EQ(trace[3], std::make_pair(1L, 0L));  // the partition scans against the pivot at 0
  EXPECT_EQ(items.front().tag, 'b');
  EXPECT_EQ(items.back().tag, 'a');

  // Below 25 records the pivot is simply the record at 13 mod n: no median.
  std::vector<Item> small(24, Item{1, '.'});
  trace.clear();
  traceBase = small.data();
  sortRecords(small.data(), 24, sizeof(Item), tracingByKey, 0);
  EXPECT_EQ(trace[0], std::make_pair(1L, 0L));
}

TEST(ExchangeRecords, ExchangesBlocksAndTail) {
  std::vector<uint8_t> a(812), b(812);
  for (int i = 0; i < 812; ++i) {
    a[i] = static_cast<uint8_t>(i);
    b[i] = static_cast<uint8_t>(255 - i);
  }
  const auto a0 = a, b0 = b;
  exchangeRecords(a.data(), b.data(), 812);
  EXPECT_EQ(a, b0);
  EXPECT_EQ(b, a0);
}
