// The cursor: the tool's over the grid, the dropper over the colour table, the
// arrow elsewhere; holding Alt over the grid shows the exchanged tool.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

TEST(Cursor, FollowsToolPlaceAndAlt) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "cursor"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  runDialog(plugin, in, plugin.folder + "\\out.png", [&](HWND dialog) {
    const POINT grid = gridCellPoint(dialog, 3, 3);
    const POINT table = paletteCellPoint(dialog, 40);
    const POINT background = controlPoint(dialog, IDC_SEPARATOR, 4, 4);

    ASSERT_TRUE(moveTo(dialog, grid));
    const HCURSOR pencil = currentCursor();
    ASSERT_TRUE(moveTo(dialog, table));
    const HCURSOR dropper = currentCursor();
    ASSERT_TRUE(moveTo(dialog, background));
    EXPECT_EQ(currentCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_NE(pencil, dropper);
    EXPECT_NE(pencil, LoadCursor(nullptr, IDC_ARROW));

    // Alt over the grid: the pencil shows the dropper, and back on release.
    ASSERT_TRUE(moveTo(dialog, grid));
    EXPECT_TRUE(holdKey(dialog, VK_MENU, true));
    EXPECT_EQ(currentCursor(), dropper);
    EXPECT_TRUE(holdKey(dialog, VK_MENU, false));
    EXPECT_EQ(currentCursor(), pencil);

    // The eraser has a cursor of its own; with Alt it shows the pencil.
    EXPECT_TRUE(clickControl(dialog, IDC_TOOL_ERASER));
    ASSERT_TRUE(moveTo(dialog, grid));
    const HCURSOR eraser = currentCursor();
    EXPECT_NE(eraser, pencil);
    EXPECT_NE(eraser, dropper);
    EXPECT_TRUE(holdKey(dialog, VK_MENU, true));
    EXPECT_EQ(currentCursor(), pencil);
    EXPECT_TRUE(holdKey(dialog, VK_MENU, false));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  unloadPluginCopy(plugin);
}

// During a stroke the cursor is the one of the place under the pointer,
// also when the stroke began elsewhere.
TEST(Cursor, FollowsThePointerDuringAStroke) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "cursor"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  runDialog(plugin, in, plugin.folder + "\\out.png", [&](HWND dialog) {
    const POINT grid = gridCellPoint(dialog, 3, 3);
    const POINT table = paletteCellPoint(dialog, 40);
    const POINT background = controlPoint(dialog, IDC_SEPARATOR, 4, 4);
    ASSERT_TRUE(moveTo(dialog, grid));
    const HCURSOR pencil = currentCursor();
    ASSERT_TRUE(moveTo(dialog, table));
    const HCURSOR dropper = currentCursor();
    ASSERT_NE(pencil, dropper);

    struct Step {
      POINT at;
      HCURSOR expected;
      const char* place;
    };
    // From the grid over the colour table and the background, and back.
    ASSERT_TRUE(moveTo(dialog, grid));
    ASSERT_TRUE(holdButton(dialog, true));
    for (const Step& step : {Step{table, dropper, "colour table"},
                             Step{background, LoadCursor(nullptr, IDC_ARROW), "background"},
                             Step{grid, pencil, "grid"}}) {
      ASSERT_TRUE(moveTo(dialog, step.at));
      EXPECT_EQ(currentCursor(), step.expected) << "from the grid to the " << step.place;
    }
    ASSERT_TRUE(holdButton(dialog, false));
    // From the background into the grid.
    ASSERT_TRUE(moveTo(dialog, background));
    ASSERT_TRUE(holdButton(dialog, true));
    ASSERT_TRUE(moveTo(dialog, grid));
    EXPECT_EQ(currentCursor(), pencil) << "from the background to the grid";
    ASSERT_TRUE(holdButton(dialog, false));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  unloadPluginCopy(plugin);
}

}  // namespace
