#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <tlhelp32.h>

#include <atomic>

#include "host/kept_threads.h"

namespace {

size_t threadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  size_t count = 0;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}

}  // namespace

// A job that waits for another still gets a thread of its own when every
// kept thread is busy, and a thread whose job has ended serves the next.
TEST(KeptThreads, EveryJobRunsAndThreadsServeAgain) {
  keepThreads(1);
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(second, nullptr);
  std::atomic<DWORD> firstThread{0}, secondThread{0};
  bool sawSecond = false;
  KeptJob* a = startKeptJob([&] {
    firstThread = GetCurrentThreadId();
    sawSecond = WaitForSingleObject(second, 10000) == WAIT_OBJECT_0;
  });
  KeptJob* b = startKeptJob([&] {
    secondThread = GetCurrentThreadId();
    SetEvent(second);
  });
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  joinKeptJob(a);
  joinKeptJob(b);
  CloseHandle(second);
  EXPECT_TRUE(sawSecond) << "the second job waited behind the first";
  EXPECT_NE(firstThread.load(), secondThread.load());
  EXPECT_NE(firstThread.load(), GetCurrentThreadId());

  const size_t before = threadsOfThisProcess();
  ASSERT_GT(before, 2u);
  DWORD thirdThread = 0;
  KeptJob* c = startKeptJob([&] { thirdThread = GetCurrentThreadId(); });
  ASSERT_NE(c, nullptr);
  joinKeptJob(c);
  EXPECT_NE(thirdThread, GetCurrentThreadId());
  EXPECT_EQ(threadsOfThisProcess(), before) << "a new thread for a job while threads wait";
}
