// The fill over a real HostRecord: the request fields the host reads, the
// strip sequence through its services, and the areas cleared at the end.
#include <gtest/gtest.h>

#include "plugin/fake_host_wintest.h"
#include "plugin/host_fill.h"
#include "shell/fill.h"

namespace {
std::vector<std::string> lines(std::initializer_list<const char*> items) {
  return std::vector<std::string>(items.begin(), items.end());
}
}  // namespace

TEST(HostFill, StripsComeThroughFetchAreasWithTheRequestFieldsSet) {
  FakeHost host(14, 12, 4, Rect16{1, 3, 11, 13});
  host.record.auxFlagA = 1;
  host.record.auxFlagB = 1;
  host.record.auxArea = Rect16{1, 2, 3, 4};
  host.record.inputFirstPlane = 9;
  const PatternRecord pattern = testPattern(4);
  EXPECT_EQ(fillFromHost(host.record, &pattern), 0);
  EXPECT_EQ(host.log,
            lines({"progress 0/10", "testAbort", "fetch out 1,3,5,13 in 1,3,5,13", "progress 4/10",
                   "testAbort", "fetch out 5,3,9,13 in 5,3,9,13", "progress 8/10", "testAbort",
                   "fetch out 9,3,11,13 in 9,3,11,13", "progress 20/10"}));
  EXPECT_EQ(tilingDifference(host, pattern), "");
  const HostRecord& r = host.record;
  EXPECT_EQ(r.outputFirstPlane, 0);
  EXPECT_EQ(r.inputFirstPlane, 0);
  EXPECT_EQ(r.outputLastPlane, 3);
  EXPECT_EQ(r.inputLastPlane, 3);
  EXPECT_EQ(r.scaleA, 65536);
  EXPECT_EQ(r.scaleB, 65536);
  EXPECT_EQ(FakeHost::area(r.auxArea), "0,0,0,0");
  EXPECT_EQ(FakeHost::area(r.inputArea), "0,0,0,0");
  EXPECT_EQ(FakeHost::area(r.outputArea), "0,0,0,0");
}

// A host that clips the output area to its image gets writes inside what it
// answered with: the tile from the filter area's corner, nothing past its
// buffer (the pixels end where the image does).
TEST(HostFill, AHostThatClipsTheAreaGetsNoWritePastItsBuffer) {
  for (int32_t n : {3, 5}) {
    SCOPED_TRACE(n);
    FakeHost host(9, 7, 4, Rect16{2, 3, 15, 20});
    host.clipsToImage = true;
    const PatternRecord pattern = testPattern(n);
    EXPECT_EQ(fillFromHost(host.record, &pattern), 0);
    EXPECT_EQ(tilingDifference(host, pattern), "");
  }
}

TEST(HostFill, AuxAreaIsClearedOnlyWhenBothFlagsAreSet) {
  struct Case {
    uint8_t flagA, flagB;
    const char* auxAfter;
  } cases[] = {{1, 1, "0,0,0,0"}, {1, 0, "1,2,3,4"}, {0, 1, "1,2,3,4"}, {0, 0, "1,2,3,4"}};
  const PatternRecord pattern = testPattern(2);
  for (const Case& c : cases) {
    FakeHost host(4, 4, 1, Rect16{0, 0, 4, 4});
    host.record.auxFlagA = c.flagA;
    host.record.auxFlagB = c.flagB;
    host.record.auxArea = Rect16{1, 2, 3, 4};
    fillFromHost(host.record, &pattern);
    EXPECT_EQ(FakeHost::area(host.record.auxArea), c.auxAfter) << int(c.flagA) << int(c.flagB);
  }
}

TEST(HostFill, HostCodesAndStopsEndTheFillWithTheAreasCleared) {
  struct Case {
    int stopAtCall, failFetchAt;
    int16_t failCode, result;
    int fetches;
  } cases[] = {{0, 2, 17, 17, 2}, {0, 1, -30901, -30901, 1}, {2, 0, 0, -128, 1}};
  const PatternRecord pattern = testPattern(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    FakeHost host(6, 9, 3, Rect16{0, 0, 9, 6});
    host.stopAtCall = c.stopAtCall;
    host.failFetchAt = c.failFetchAt;
    host.failCode = c.failCode;
    EXPECT_EQ(fillFromHost(host.record, &pattern), c.result);
    EXPECT_EQ(host.fetchCalls, c.fetches);
    EXPECT_EQ(host.log.back(), "progress 19/9");
    EXPECT_EQ(FakeHost::area(host.record.inputArea), "0,0,0,0");
    EXPECT_EQ(FakeHost::area(host.record.outputArea), "0,0,0,0");
  }
}
