#ifndef PATCHWERK_TESTS_SCENARIOS_HARNESS_H
#define PATCHWERK_TESTS_SCENARIOS_HARNESS_H
// The one harness of the scenarios that run twice: natively on the model port
// (tests/model/model_harness.h) and under Wine on real controls
// (tests/win32/real_controls_harness.h). port() is what the core talks to.
// script() is a ModelPort that answers message boxes, name dialogs and the
// open-file dialog from scripts, records repaints and posted messages and holds
// the key state: on the model it is the port itself; on real controls the
// port sends the control messages to a real list box and combo boxes and all
// the rest to it. folder() is a temporary folder, without a separator at the end.
//
// A scenario is `void name(Harness& h)`; a list of them is an X-macro
// `LIST(X)`, and a runner registers each with SCENARIO_TEST on a fixture of
// its harness (ScenarioFixture<ModelHarness>, say).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/model/model_port.h"

namespace scenario {

struct Harness {
  virtual ~Harness() = default;
  virtual Port& port() = 0;
  virtual ModelPort& script() = 0;
  virtual std::string folder() = 0;

  // Scripted answers, front first, and what was shown.
  void answerBox(int answer) { script().boxAnswers.push_back(answer); }
  std::vector<ModelMessageBox>& boxes() { return script().boxes; }
  void answerName(bool confirmed, const std::string& name) {
    script().collectionNames.push_back({confirmed, name});
  }
  std::vector<std::string>& namesShown() { return script().collectionNamesShown; }
  // The next open-file dialog answers this path; "" cancels it.
  void answerFileDialog(const std::string& path) { script().colorTableFiles.push_back(path); }
  // Runs inside the next open-file dialog, as its own message loop would.
  void duringFileDialog(std::function<void()> action) {
    script().duringFileDialog = std::move(action);
  }
  int fileDialogsShown() { return script().fileDialogs; }
  std::vector<ModelPosted> takePosted() { return script().takePosted(); }
  // Scripted answers nobody asked for, and questions nobody scripted.
  int unusedOrMissingAnswers() {
    ModelPort& s = script();
    return s.unscripted + static_cast<int>(s.boxAnswers.size() + s.collectionNames.size() +
                                           s.patternNames.size() + s.colorTableFiles.size());
  }
};

}  // namespace scenario

namespace scenario {
// A fresh harness `h` for each test.
template <typename HarnessType>
struct ScenarioFixture : ::testing::Test {
  HarnessType h;
};
// The same, for scenarios that script every question they cause.
template <typename HarnessType>
struct ScriptedScenarioFixture : ScenarioFixture<HarnessType> {
  void TearDown() override { EXPECT_EQ(this->h.script().unscripted, 0); }
};
}  // namespace scenario

// One test of Fixture per scenario.
#define SCENARIO_TEST(Fixture, Namespace, name) \
  TEST_F(Fixture, name) { Namespace::name(h); }

#endif
