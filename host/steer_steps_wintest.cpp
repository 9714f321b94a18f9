// The driver's steps: lost input given again, a step that never takes, a
// window nobody asked for, a dialog still busy; the watchdog.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "host/steer_steps.h"

namespace {

StepTiming quick() {
  StepTiming t;
  t.tries = 3;
  t.idleMs = 60;
  t.pollMs = 5;
  return t;
}

// A step whose input takes effect from the `takesAt`-th time it is given on
// (0: never); counts the times given.
struct FakeStep {
  int takesAt;
  int given = 0;
  bool effect = false;
  SteerStep step(const char* what) {
    return {what, nullptr,
            [this] {
              ++given;
              if (takesAt && given >= takesAt) effect = true;
              return true;
            },
            [this] { return effect; }};
  }
};

TEST(SteerSteps, LostInputIsGivenAgainUpToTheLimit) {
  struct Case {
    int takesAt;
    int given;
    bool fails;
  } cases[] = {{1, 1, false}, {2, 2, false}, {3, 3, false}, {4, 3, true}, {0, 3, true}};
  for (const Case& c : cases) {
    FakeStep first{c.takesAt}, second{1};
    const std::string error =
        runSteps({first.step("press \"Füllen\""), second.step("next")}, StepWatch(), quick());
    EXPECT_EQ(first.given, c.given) << c.takesAt;
    EXPECT_EQ(!error.empty(), c.fails) << c.takesAt << ": " << error;
    // A failed step ends the steps.
    EXPECT_EQ(second.given, c.fails ? 0 : 1) << c.takesAt;
    if (c.fails) {
      EXPECT_EQ(error, "the dialog did not react to: press \"Füllen\" (given 3 times)");
    }
  }
}

TEST(SteerSteps, AStrayWindowEndsTheStepsWithItsReport) {
  FakeStep first{0}, second{1};
  int looks = 0;
  StepWatch watch;
  watch.stray = [&looks] { return ++looks >= 3 ? std::string("a box came up") : std::string(); };
  EXPECT_EQ(runSteps({first.step("a"), second.step("b")}, watch, quick()), "a box came up");
  EXPECT_EQ(first.given, 1);
  EXPECT_EQ(second.given, 0);
}

TEST(SteerSteps, ADialogStillBusyIsWaitedForNotGivenTheInputAgain) {
  FakeStep step{0};
  const DWORD start = GetTickCount();
  StepWatch watch;
  // Busy for four idle times, then the effect shows.
  watch.busy = [&] {
    if (GetTickCount() - start >= 240) step.effect = true;
    return true;
  };
  EXPECT_EQ(runSteps({step.step("a")}, watch, quick()), "");
  EXPECT_EQ(step.given, 1);
}

TEST(SteerSteps, APreparationThatRefusesEndsTheStepsWithoutInput) {
  FakeStep step{1};
  SteerStep s = step.step("choose");
  s.prepare = [] { return std::string("no collection named 'X'"); };
  EXPECT_EQ(runSteps({s}, StepWatch(), quick()), "no collection named 'X'");
  EXPECT_EQ(step.given, 0);
}

TEST(SteerSteps, TheWatchdogFiresUnlessDisarmedInTime) {
  std::atomic<int> fired{0};
  Watchdog* late = startWatchdog(30, "given up", 3, [&] { ++fired; });
  // Its firing is waited for: on a loaded machine its thread may start late.
  for (int waited = 0; fired.load() == 0 && waited < 60000; waited += 10) Sleep(10);
  stopWatchdog(late);
  EXPECT_EQ(fired.load(), 1);
  Watchdog* early = startWatchdog(200, "given up", 3, [&] { ++fired; });
  disarmWatchdog(early);
  Sleep(300);
  stopWatchdog(early);
  EXPECT_EQ(fired.load(), 1);
}

}  // namespace
