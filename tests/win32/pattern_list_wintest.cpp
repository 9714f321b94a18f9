// The pattern list and editor scenarios on a real list box with the dialog's
// styles; the same scenarios run on the model natively
// (patterns/pattern_list_test.cpp, patterns/editor_test.cpp).
#include "tests/scenarios/editor_scenarios.h"
#include "tests/scenarios/pattern_list_scenarios.h"
#include "tests/win32/real_controls_harness.h"

using PatternListOnRealList = scenario::ScriptedScenarioFixture<RealControlsHarness>;
using EditorOnRealList = scenario::ScriptedScenarioFixture<RealControlsHarness>;
#define LIST_ON_REAL_LIST(name) SCENARIO_TEST(PatternListOnRealList, scenario, name)
#define EDITOR_ON_REAL_LIST(name) SCENARIO_TEST(EditorOnRealList, scenario, name)
PATTERN_LIST_SCENARIOS(LIST_ON_REAL_LIST)
EDITOR_SCENARIOS(EDITOR_ON_REAL_LIST)
