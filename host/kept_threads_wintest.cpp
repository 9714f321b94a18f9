#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <tlhelp32.h>

#include <atomic>
#include <set>
#include <vector>

#include "host/kept_threads.h"

namespace {

std::set<DWORD> threadsOfThisProcess() {
  std::set<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
  CloseHandle(snapshot);
  return threads;
}

}  // namespace

// Jobs that wait for each other each get a thread, more than are kept
// waiting, and a thread whose job has ended serves the next without a new one.
TEST(KeptThreads, EveryJobRunsAndThreadsServeAgain) {
  keepThreads(1);
  constexpr int kJobs = 6;  // more than threads are kept waiting
  std::atomic<int> started{0}, together{0};
  std::vector<KeptJob*> jobs;
  for (int k = 0; k < kJobs; ++k) {
    jobs.push_back(startKeptJob([&] {
      ++started;
      for (int waited = 0; started.load() < kJobs && waited < 10000; waited += 1) Sleep(1);
      if (started.load() == kJobs) ++together;
    }));
    ASSERT_NE(jobs.back(), nullptr);
  }
  for (KeptJob* job : jobs) joinKeptJob(job);
  EXPECT_EQ(together.load(), kJobs) << "a job waited behind another";

  const std::set<DWORD> before = threadsOfThisProcess();
  ASSERT_GT(before.size(), 2u);
  DWORD thirdThread = 0;
  KeptJob* c = startKeptJob([&] { thirdThread = GetCurrentThreadId(); });
  ASSERT_NE(c, nullptr);
  joinKeptJob(c);
  EXPECT_NE(thirdThread, GetCurrentThreadId());
  EXPECT_EQ(before.count(thirdThread), 1u) << "a new thread for a job while threads wait";
}
