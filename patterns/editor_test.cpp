// The editor scenarios on the in-memory model of the list box; the same
// scenarios run on a real list box under Wine (tests/win32/pattern_list_wintest.cpp).
#include "tests/model/model_harness.h"
#include "tests/scenarios/editor_scenarios.h"

using EditorOnModel = scenario::ScriptedScenarioFixture<ModelHarness>;
#define ON_MODEL(name) SCENARIO_TEST(EditorOnModel, scenario, name)
EDITOR_SCENARIOS(ON_MODEL)

namespace {

TEST(Editor, NothingIsCurrentAtTheStart) {
  ModelPort model;
  scenario::Session s;
  EXPECT_EQ(commitEditor(model, s.state), -1);
  EXPECT_FALSE(paintAt(model, s.state, 5, 5));
  undoEdit(model, s.state);
  loadSelectedPattern(model, s.state, true);
  resizePattern(model, s.state, 4, true);
  EXPECT_EQ(s.state.currentPatternId, 0);
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(model.invalidations.empty());
}

TEST(Editor, UnpaintedGridPaintsNothing) {
  ModelPort model;
  scenario::Session s;
  ASSERT_EQ(scenario::add(model, s.state, "A"), 0);
  s.state.gridCellSize = 0;  // the grid was never drawn
  EXPECT_FALSE(paintAt(model, s.state, 5, 5));
}

}  // namespace
