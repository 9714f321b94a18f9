#ifndef PATCHWERK_HOST_STEER_STEPS_H
#define PATCHWERK_HOST_STEER_STEPS_H
// Steering as a list of steps, each an input and the effect it must have.
// Input can be lost (a click the display dropped, a press the dialog was not
// ready for): a step whose effect does not show while the dialog is idle is
// given again, a few times, and then counts as failed. A window that nobody
// asked for ends the steps at once. The last resort is a watchdog that ends
// the process when the dialog has not closed in a generous time.
#include <functional>
#include <string>
#include <vector>

struct SteerStep {
  std::string what;  // for the message: "press \"Füllen\""
  // Looks at the dialog once before the input; an answer ends the steps with
  // it (no such item). May be empty.
  std::function<std::string()> prepare;
  std::function<bool()> act;   // gives the input; false when it could not be given
  std::function<bool()> took;  // the dialog shows the input's effect
};

struct StepWatch {
  // Answers a window nobody asked for and returns its report; "" when there is none.
  std::function<std::string()> stray;
  // The dialog's thread is still handling input: its effect may yet come.
  std::function<bool()> busy;
};

struct StepTiming {
  int tries = 3;
  int idleMs = 1500;  // an idle dialog that shows no effect this long lost the input
  int pollMs = 20;
};

// "" when every step took; otherwise why not, and no later step is given.
std::string runSteps(const std::vector<SteerStep>& steps, const StepWatch& watch,
                     const StepTiming& timing = StepTiming());

// Ends the process with `status` after printing `message`, unless disarmed
// within limitMs. onExpire replaces the ending (for tests).
struct Watchdog;
Watchdog* startWatchdog(int limitMs, const std::string& message, int status,
                        std::function<void()> onExpire = nullptr);
void disarmWatchdog(Watchdog* watchdog);  // from any thread, any number of times
void stopWatchdog(Watchdog* watchdog);    // disarms, waits for its thread, frees it

#endif
