// The pattern list scenarios on the in-memory model of the list box; the same
// scenarios run on a real list box under Wine (tests/win32/pattern_list_wintest.cpp).
#include "tests/scenarios/pattern_list_scenarios.h"

#define ON_MODEL(name)              \
  TEST(PatternListOnModel, name) {  \
    ModelPort model;                \
    scenario::name(model, model);   \
    EXPECT_EQ(model.unscripted, 0); \
  }
PATTERN_LIST_SCENARIOS(ON_MODEL)
