// The pattern list scenarios on the in-memory model of the list box; the same
// scenarios run on a real list box under Wine (tests/win32/pattern_list_wintest.cpp).
#include "tests/model/model_harness.h"
#include "tests/scenarios/pattern_list_scenarios.h"

using PatternListOnModel = scenario::ScriptedScenarioFixture<ModelHarness>;
#define ON_MODEL(name) SCENARIO_TEST(PatternListOnModel, scenario, name)
PATTERN_LIST_SCENARIOS(ON_MODEL)
