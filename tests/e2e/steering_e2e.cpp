// The driver's steps against the real dialog: a press that the dialog never
// got is noticed once the dialog has been idle, and given again.
#include <gtest/gtest.h>

#include "host/steer_steps.h"
#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

TEST(Steering, ALostPressIsGivenAgainOnceTheDialogIsIdle) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "steps"));
  const std::string in = writeInputImage(plugin.folder, 6, 5, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  int given = 0;
  std::string error = "not run";
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    // The first press is lost: nothing reaches the dialog.
    SteerStep fill = {"press \"F\xC3\xBCllen\"", nullptr,
                      [&] { return ++given == 1 || clickControl(dialog, IDOK); },
                      [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }};
    StepWatch watch;
    watch.busy = [dialog] { return !settle(dialog, 100); };
    error = runSteps({fill}, watch);
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(given, 2);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fileExists(out));
  unloadPluginCopy(plugin);
}

}  // namespace
