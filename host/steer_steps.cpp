#include "host/steer_steps.h"

#include <windows.h>

#include <cstdio>

#include "host/kept_threads.h"
#include "host/messages.h"

namespace {

// Waits for the step's effect; "" when it came, "lost" when the dialog stayed
// idle without it, or a stray window's report.
std::string awaitEffect(const SteerStep& step, const StepWatch& watch, const StepTiming& t) {
  for (int idle = 0;;) {
    if (step.took()) return std::string();
    if (watch.stray) {
      const std::string report = watch.stray();
      if (!report.empty()) return report;
    }
    if (watch.busy && watch.busy())
      idle = 0;  // still working on it; the watchdog bounds this
    else
      idle += t.pollMs;
    if (idle >= t.idleMs) return "lost";
    Sleep(static_cast<DWORD>(t.pollMs));
  }
}

}  // namespace

std::string runSteps(const std::vector<SteerStep>& steps, const StepWatch& watch,
                     const StepTiming& timing) {
  for (const SteerStep& step : steps) {
    bool took = false;
    for (int attempt = 1; attempt <= timing.tries && !took; ++attempt) {
      if (watch.stray) {
        const std::string report = watch.stray();
        if (!report.empty()) return report;
      }
      if (attempt == 1 && step.prepare) {
        const std::string refusal = step.prepare();
        if (!refusal.empty()) return refusal;
      }
      step.act();
      const std::string outcome = awaitEffect(step, watch, timing);
      if (outcome.empty())
        took = true;
      else if (outcome != "lost")
        return outcome;
    }
    if (!took)
      return "the dialog did not react to: " + step.what + " (given " +
             std::to_string(timing.tries) + " times)";
  }
  return std::string();
}

struct Watchdog {
  HANDLE disarmed;
  KeptJob* job;
};

Watchdog* startWatchdog(int limitMs, const std::string& message, int status,
                        std::function<void()> onExpire) {
  auto* dog = new Watchdog;
  dog->disarmed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE event = dog->disarmed;
  dog->job = startKeptJob([event, limitMs, message, status, onExpire] {
    if (WaitForSingleObject(event, static_cast<DWORD>(limitMs)) == WAIT_OBJECT_0) return;
    if (onExpire) {
      onExpire();
      return;
    }
    printError(message);
    std::fflush(stdout);
    // The host's thread is stuck in the dialog: nothing else would end it.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  });
  return dog;
}

void disarmWatchdog(Watchdog* dog) {
  if (dog) SetEvent(dog->disarmed);
}

void stopWatchdog(Watchdog* dog) {
  if (!dog) return;
  SetEvent(dog->disarmed);
  joinKeptJob(dog->job);
  CloseHandle(dog->disarmed);
  delete dog;
}
