// ENTRYPOINT called as the host calls it, with a real HostRecord and data
// slot. Phases that open windows (about, the dialog) or look for the library
// file (parameters, finish) are tested against the built DLL elsewhere.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "plugin/entry_point.h"
#include "plugin/fake_host_wintest.h"
#include "shell/win32/chosen_pattern.h"
#include "shell/win32/plugin_blocks.h"
#include "support/memory.h"

static_assert(offsetof(InstanceBlock, host) == 4, "InstanceBlock: host after the result");
static_assert(offsetof(InstanceBlock, eraserCursor) == 64 && sizeof(InstanceBlock) == 68,
              "InstanceBlock: twelve images and three cursors");
static_assert(offsetof(HandleBlock, data) == 0, "HandleBlock: the data block first");
static_assert(sizeof(ParameterBlock) == 528 && offsetof(ParameterBlock, chosenToken) == 264,
              "ParameterBlock: the token in the first reserved bytes");

namespace {
int16_t call(int16_t selector, FakeHost& host, uint32_t& slot) {
  int16_t result = 12345;
  ENTRYPOINT(selector, &host.record, &slot, &result);
  return result;
}

HandleBlock* handleOf(uint32_t value) {
  return reinterpret_cast<HandleBlock*>(static_cast<uintptr_t>(value));
}

bool sameRecord(const HostRecord& a, const HostRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string areas(const HostRecord& r) {
  return FakeHost::area(r.inputArea) + " " + FakeHost::area(r.outputArea);
}

// A dialog run as the start selector frames it: what the dialog stores in
// chosenPattern (a record of its pattern array, or none) and its result.
void dialogRun(ParameterBlock& block, PatternRecord* stored, int16_t result) {
  const ChosenBefore before = setChosenPatternAside(block);
  if (result == 0) block.chosenPattern = stored;
  keepChosenPattern(block, result, before);
}
}  // namespace

TEST(EntryPoint, UnhandledSelectorsDoNoPhaseWork) {
  for (int16_t selector : {6, -1, 100, -30000}) {
    SCOPED_TRACE(selector);
    FakeHost host(4, 4, 3, Rect16{0, 0, 4, 4});
    host.record.prepareRequest = 9;
    host.record.inputArea = Rect16{1, 1, 2, 2};
    const HostRecord before = host.record;
    uint32_t slot = 0;
    EXPECT_EQ(call(selector, host, slot), -30100);
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(handleBlockSize(handleOf(slot)), static_cast<int32_t>(sizeof(InstanceBlock)));
    EXPECT_TRUE(sameRecord(host.record, before));
    EXPECT_TRUE(host.log.empty());
  }
}

TEST(EntryPoint, FirstCallMakesTheInstanceBlockAndLaterCallsKeepIt) {
  FakeHost host(4, 4, 3, Rect16{0, 0, 4, 4});
  host.record.prepareRequest = 77;
  uint32_t slot = 0;
  EXPECT_EQ(call(2, host, slot), 0);
  EXPECT_EQ(host.record.prepareRequest, 0);
  ASSERT_NE(slot, 0u);
  const uint32_t first = slot;
  auto* instance = static_cast<InstanceBlock*>(handleOf(slot)->data);
  EXPECT_EQ(instance->host, &host.record);  // the working copy went back

  host.record.inputArea = Rect16{1, 2, 3, 4};
  host.record.outputArea = Rect16{5, 6, 7, 8};
  host.record.auxArea = Rect16{9, 10, 11, 12};
  EXPECT_EQ(call(4, host, slot), 0);
  EXPECT_EQ(slot, first);
  EXPECT_EQ(areas(host.record), "0,0,0,0 0,0,0,0");
  EXPECT_EQ(FakeHost::area(host.record.auxArea), "0,0,0,0");
  EXPECT_EQ(call(7, host, slot), -30100);
  EXPECT_EQ(instance->result, -30100);
  EXPECT_EQ(host.record.parameterHandle, 0u);  // neither phase needs the ParameterBlock
}

TEST(EntryPoint, StartAsTheFirstCallMakesTheParameterBlockAndFillsNothing) {
  FakeHost host(6, 5, 3, Rect16{0, 0, 5, 6});
  uint32_t slot = 0;
  EXPECT_EQ(call(3, host, slot), 1);
  ASSERT_NE(host.record.parameterHandle, 0u);
  EXPECT_EQ(handleBlockSize(handleOf(host.record.parameterHandle)), 528);
  const ParameterBlock* block = parameterBlockOf(host.record.parameterHandle);
  ASSERT_NE(block, nullptr);
  const uint8_t zero[528] = {};
  EXPECT_EQ(std::memcmp(block, zero, sizeof zero), 0);
  EXPECT_EQ(host.log, std::vector<std::string>{"progress 15/5"});
  EXPECT_EQ(areas(host.record), "0,0,0,0 0,0,0,0");
  EXPECT_EQ(host.pixels, std::vector<uint8_t>(host.pixels.size(), FakeHost::kUntouched));

  // A second start keeps the block.
  const uint32_t handle = host.record.parameterHandle;
  EXPECT_EQ(call(3, host, slot), 1);
  EXPECT_EQ(host.record.parameterHandle, handle);
}

TEST(EntryPoint, BlocksThatCannotBeMadeGiveOutOfMemory) {
  const long live = liveBlockCount();
  for (long failing : {1, 2}) {  // the master record, then the data block
    FakeHost host(4, 4, 3, Rect16{0, 0, 4, 4});
    const HostRecord before = host.record;
    uint32_t slot = 0;
    failAllocationAt(failing);
    EXPECT_EQ(call(2, host, slot), -108);
    failAllocationAt(0);
    EXPECT_EQ(slot, 0u);
    EXPECT_TRUE(sameRecord(host.record, before));
    EXPECT_EQ(liveBlockCount(), live);
  }
  FakeHost host(4, 4, 3, Rect16{0, 0, 4, 4});
  uint32_t slot = 0;
  ASSERT_EQ(call(2, host, slot), 0);
  failAllocationAt(1);
  EXPECT_EQ(call(3, host, slot), -108);
  failAllocationAt(0);
  EXPECT_EQ(host.record.parameterHandle, 0u);
  EXPECT_TRUE(host.log.empty());  // no fill
}

TEST(EntryPoint, RepeatFillsWithTheCopyOfThePatternChosenLast) {
  FakeHost first(11, 10, 3, Rect16{1, 2, 10, 9});
  uint32_t slot = 0;
  ASSERT_EQ(call(3, first, slot), 1);
  ParameterBlock* block = parameterBlockOf(first.record.parameterHandle);
  ASSERT_NE(block, nullptr);

  // "&Füllen" on the second record of the dialog's array; then the array goes,
  // as it does at the next dialog start.
  auto* array = static_cast<PatternRecord*>(allocBlock(3 * sizeof(PatternRecord)));
  ASSERT_NE(array, nullptr);
  for (int i = 0; i < 3; ++i) array[i] = testPattern(3 + i, static_cast<uint8_t>(40 * i));
  const PatternRecord chosen = array[1];
  dialogRun(*block, &array[1], 0);
  EXPECT_NE(block->chosenPattern, &array[1]);
  EXPECT_EQ(block->chosenToken, loadToken());
  std::memset(array, 0, 3 * sizeof(PatternRecord));
  freeBlock(array);

  first.log.clear();
  EXPECT_EQ(call(3, first, slot), 0);
  EXPECT_EQ(first.log,
            (std::vector<std::string>{"progress 0/9", "testAbort", "fetch out 1,2,5,9 in 1,2,5,9",
                                      "progress 4/9", "testAbort", "fetch out 5,2,9,9 in 5,2,9,9",
                                      "progress 8/9", "testAbort", "fetch out 9,2,10,9 in 9,2,10,9",
                                      "progress 19/9"}));
  EXPECT_EQ(tilingDifference(first, chosen), "");
  EXPECT_EQ(areas(first.record), "0,0,0,0 0,0,0,0");

  // A cancelled dialog leaves the choice as it was; the repeat still fills.
  dialogRun(*block, nullptr, -128);
  FakeHost second(11, 10, 3, Rect16{1, 2, 10, 9});
  second.record.parameterHandle = first.record.parameterHandle;
  EXPECT_EQ(call(3, second, slot), 0);
  EXPECT_EQ(tilingDifference(second, chosen), "");

  // "&Füllen" in an empty collection chooses nothing.
  dialogRun(*block, nullptr, 0);
  FakeHost third(11, 10, 3, Rect16{1, 2, 10, 9});
  third.record.parameterHandle = first.record.parameterHandle;
  EXPECT_EQ(call(3, third, slot), 1);
  EXPECT_EQ(third.fetchCalls, 0);
}

TEST(EntryPoint, BlockNotMarkedByThisLoadFillsWithNothing) {
  FakeHost host(8, 8, 3, Rect16{0, 0, 8, 8});
  uint32_t slot = 0;
  ASSERT_EQ(call(3, host, slot), 1);
  ParameterBlock* block = parameterBlockOf(host.record.parameterHandle);
  ASSERT_NE(block, nullptr);
  PatternRecord pattern = testPattern(4);
  dialogRun(*block, &pattern, 0);
  PatternRecord* copy = block->chosenPattern;

  struct Case {
    const char* what;
    PatternRecord* chosen;
    uint32_t token;
    int16_t result;
  } cases[] = {
      {"another load's token", copy, loadToken() ^ 0x5A5A, 1},
      {"no token", copy, 0, 1},
      {"a record this load does not own", &pattern, loadToken(), 1},
      {"this load's copy", copy, loadToken(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost run(8, 8, 3, Rect16{0, 0, 8, 8});
    run.record.parameterHandle = host.record.parameterHandle;
    block->chosenPattern = c.chosen;
    block->chosenToken = c.token;
    EXPECT_EQ(call(3, run, slot), c.result);
    EXPECT_EQ(run.fetchCalls, c.result == 0 ? 2 : 0);
  }
}

TEST(EntryPoint, FinishDeletesOnlyTheTwoGenerateImages) {
  FakeHost host(4, 4, 3, Rect16{0, 0, 4, 4});
  uint32_t slot = 0;
  ASSERT_EQ(call(2, host, slot), 0);
  auto* instance = static_cast<InstanceBlock*>(handleOf(slot)->data);
  HBITMAP generate = CreateBitmap(4, 4, 1, 1, nullptr);
  HBITMAP pressed = CreateBitmap(4, 4, 1, 1, nullptr);
  HBITMAP pencil = CreateBitmap(4, 4, 1, 1, nullptr);
  instance->generateImage = generate;
  instance->generatePressedImage = pressed;
  instance->pencilImage = pencil;
  // No ParameterBlock: the preferences file is not touched.
  EXPECT_EQ(call(5, host, slot), 0);
  EXPECT_EQ(instance->generateImage, nullptr);
  EXPECT_EQ(instance->generatePressedImage, nullptr);
  EXPECT_EQ(GetObjectType(generate), 0u);
  EXPECT_EQ(GetObjectType(pressed), 0u);
  EXPECT_EQ(instance->pencilImage, pencil);
  EXPECT_EQ(GetObjectType(pencil), static_cast<DWORD>(OBJ_BITMAP));
  DeleteObject(pencil);
  // A second finish finds nothing to delete.
  EXPECT_EQ(call(5, host, slot), 0);
}
