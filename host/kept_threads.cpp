#include "host/kept_threads.h"

#include <windows.h>

#include <deque>
#include <new>
#include <utility>

struct KeptJob {
  std::function<void()> run;
  HANDLE done = nullptr;
};

namespace {

// Each thread costs Wine almost 1 MiB even while it waits: beyond these,
// a thread whose job is done ends (a large image's page touching starts
// many, and the encoder's memory would be theirs).
constexpr int kMostWaiting = 3;

// The jobs not yet taken, and the threads that wait without a job promised
// to them; the semaphore counts the jobs.
SRWLOCK lock = SRWLOCK_INIT;
std::deque<KeptJob*> waiting;
int idle = 0;
HANDLE jobs = nullptr;

HANDLE jobCount() {
  AcquireSRWLockExclusive(&lock);
  if (!jobs) jobs = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
  HANDLE count = jobs;
  ReleaseSRWLockExclusive(&lock);
  return count;
}

DWORD WINAPI keptThread(void*) {
  HANDLE count = jobCount();
  for (;;) {
    if (WaitForSingleObject(count, INFINITE) != WAIT_OBJECT_0) return 1;
    AcquireSRWLockExclusive(&lock);
    KeptJob* job = waiting.front();
    waiting.pop_front();
    ReleaseSRWLockExclusive(&lock);
    job->run();
    SetEvent(job->done);
    AcquireSRWLockExclusive(&lock);
    const bool stays = idle < kMostWaiting;
    if (stays) ++idle;
    ReleaseSRWLockExclusive(&lock);
    if (!stays) return 0;
  }
}

bool startThread() {
  HANDLE thread = CreateThread(nullptr, 0, keptThread, nullptr, 0, nullptr);
  if (!thread) return false;
  CloseHandle(thread);
  return true;
}

}  // namespace

KeptJob* startKeptJob(std::function<void()> run, bool waitingOnly) {
  HANDLE count = jobCount();
  if (!count) return nullptr;
  auto* job = new (std::nothrow) KeptJob;
  if (!job) return nullptr;
  job->run = std::move(run);
  job->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A waiting thread is promised to the job, or else a new one starts: it
  // waits as the others do and takes whichever job comes first.
  bool promised = false;
  if (job->done) {
    AcquireSRWLockExclusive(&lock);
    promised = idle > 0;
    if (promised) --idle;
    ReleaseSRWLockExclusive(&lock);
    promised = promised || (!waitingOnly && startThread());
  }
  bool queued = false;
  if (promised) {
    AcquireSRWLockExclusive(&lock);
    try {
      waiting.push_back(job);
      queued = true;
    } catch (const std::bad_alloc&) {
      ++idle;  // the thread waits on for another job
    }
    ReleaseSRWLockExclusive(&lock);
  }
  if (!queued) {
    if (job->done) CloseHandle(job->done);
    delete job;
    return nullptr;
  }
  ReleaseSemaphore(count, 1, nullptr);
  return job;
}

void joinKeptJob(KeptJob* job) {
  if (!job) return;
  WaitForSingleObject(job->done, INFINITE);
  CloseHandle(job->done);
  delete job;
}

void keepThreads(int count) {
  if (!jobCount()) return;
  for (int started = 0; started < count && startThread(); ++started) {
    AcquireSRWLockExclusive(&lock);
    ++idle;
    ReleaseSRWLockExclusive(&lock);
  }
}
