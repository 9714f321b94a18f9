#ifndef PATCHWERK_HOST_KEPT_THREADS_H
#define PATCHWERK_HOST_KEPT_THREADS_H
// Threads kept for the host's jobs. Under Wine a thread costs about a
// millisecond to start and end, and a run starts a dozen: the dialog
// driver's two for each phase, the encoder's, those that touch a new image's
// pages. A job goes to a kept thread that waits for one, or else to a new
// thread, which is kept after it while few others wait (each costs Wine
// almost 1 MiB while it waits); kept threads wait until the process ends.
#include <functional>

struct KeptJob;

// Runs job on a kept thread; null when there is no thread for it, and with
// waitingOnly, when no kept thread waits for a job.
KeptJob* startKeptJob(std::function<void()> job, bool waitingOnly = false);

// Waits until the job has run, and frees it.
void joinKeptJob(KeptJob* job);

// Starts threads that wait for jobs: a standby host's, before its run.
void keepThreads(int count);

#endif
