// Closing when the collection cannot be saved: "&Füllen", and "Abbrechen"
// answered with Yes, say so and keep the dialog open, so that nothing is
// lost; "Abbrechen" answered with No still leaves without saving.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

const char* const kCannotSave = "Die Sammlung 'Sammlung.col' konnte nicht gespeichert werden.";

// A folder where the save writes its temporary file makes every save fail.
std::string blockSaving(const PluginCopy& plugin) {
  makeCollectionsFolder(plugin);
  const std::string blocker = collectionsFolder(plugin) + "\\Patchwerk-Speichern.tmp";
  EXPECT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
  return blocker;
}

// Presses a button and expects the failure message, answered with OK.
void expectCannotSave(HWND dialog) {
  HWND box = waitForMessageBox(5000);
  ASSERT_TRUE(box) << describeWindows();
  EXPECT_EQ(messageBoxText(box), kCannotSave);
  EXPECT_EQ(windowText(box), "FEHLER");
  EXPECT_TRUE(pressButton(box, IDOK));
  EXPECT_TRUE(waitUntilGone(box, 5000));
  EXPECT_TRUE(settle(dialog));
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
}

TEST(Closing, FillThatCannotSaveKeepsTheDialogOpen) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "close"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  const std::string blocker = blockSaving(plugin);
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_TRUE(clickControl(dialog, IDOK));
    expectCannotSave(dialog);
    EXPECT_FALSE(fileExists(out));
    // Once saving works again the same click fills and saves.
    EXPECT_TRUE(RemoveDirectoryA(blocker.c_str()));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  }, {"--color", "51,102,153"});
  EXPECT_EQ(status, 0);
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  EXPECT_EQ(saved.size(), 1u);
  unloadPluginCopy(plugin);
}

TEST(Closing, CancelWithYesThatCannotSaveStaysAndWithNoLeaves) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "close"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  blockSaving(plugin);
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_TRUE(clickControl(dialog, IDCANCEL));
    HWND question = waitForMessageBox(5000);
    ASSERT_TRUE(question);
    EXPECT_TRUE(pressButton(question, IDYES));
    expectCannotSave(dialog);
    EXPECT_TRUE(clickControl(dialog, IDCANCEL));
    question = waitForMessageBox(5000);
    ASSERT_TRUE(question);
    EXPECT_TRUE(pressButton(question, IDNO));
  });
  EXPECT_EQ(status, kExitResult) << "cancelled";
  // The default collection's file as it was made: empty.
  const std::string file = collectionsFolder(plugin) + "\\Sammlung.col";
  EXPECT_TRUE(fileExists(file));
  EXPECT_EQ(readWholeFile(file).size(), 0u) << "the unsaved pattern was given up";
  unloadPluginCopy(plugin);
}

}  // namespace
