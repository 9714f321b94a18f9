// The window thread's processor: a processor of the process is taken, and
// anything else leaves the thread as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/server_cpu.h"

namespace {
DWORD_PTR threadMask() {
  // SetThreadAffinityMask gives the mask before; the same mask again keeps it.
  const DWORD_PTR any = ~DWORD_PTR{0};
  DWORD_PTR process = 0, system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), process & any);
  SetThreadAffinityMask(GetCurrentThread(), before);
  return before;
}
}  // namespace

TEST(ServerProcessor, TheThreadRunsOnTheNamedProcessorOnly) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  int last = -1;
  for (int cpu = 0; cpu < static_cast<int>(sizeof(DWORD_PTR) * 8); ++cpu)
    if (process & (DWORD_PTR{1} << cpu)) last = cpu;
  ASSERT_GE(last, 0);
  const DWORD_PTR all = threadMask();

  EXPECT_TRUE(runOnProcessor(std::to_string(last).c_str()));
  EXPECT_EQ(threadMask(), DWORD_PTR{1} << last);

  SetThreadAffinityMask(GetCurrentThread(), all);
  for (const char* text : {"", "x", "1x", "-1", "99", "4294967296"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(runOnProcessor(text));
    EXPECT_EQ(threadMask(), all);
  }
  if (last + 1 < static_cast<int>(sizeof(DWORD_PTR) * 8)) {
    EXPECT_FALSE(runOnProcessor(std::to_string(last + 1).c_str())) << "not one of the process's";
    EXPECT_EQ(threadMask(), all);
  }
  SetThreadAffinityMask(GetCurrentThread(), all);
}
