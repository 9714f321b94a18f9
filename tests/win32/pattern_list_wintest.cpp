// The pattern list and editor scenarios on a real list box with the dialog's
// styles; the same scenarios run on the model natively
// (patterns/pattern_list_test.cpp, patterns/editor_test.cpp).
#include "tests/scenarios/editor_scenarios.h"
#include "tests/scenarios/pattern_list_scenarios.h"
#include "tests/win32/real_list_window.h"

#define ON_REAL_LIST(suite, name)         \
  TEST(suite, name) {                     \
    RealListWindow window;                \
    ASSERT_NE(window.list, nullptr);      \
    ScriptedWin32Port port(window);       \
    scenario::name(port, port.script);    \
    EXPECT_EQ(port.script.unscripted, 0); \
  }
#define LIST_ON_REAL_LIST(name) ON_REAL_LIST(PatternListOnRealList, name)
#define EDITOR_ON_REAL_LIST(name) ON_REAL_LIST(EditorOnRealList, name)
PATTERN_LIST_SCENARIOS(LIST_ON_REAL_LIST)
EDITOR_SCENARIOS(EDITOR_ON_REAL_LIST)
