// Closing when the collection cannot be saved: "&Füllen", and "Abbrechen"
// answered with Yes, say so and ask whether to go on without saving; No keeps
// the dialog open, so that nothing is lost, Yes closes and leaves the file as
// it was.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

const char* const kCannotSave = "Die Sammlung 'Sammlung.col' konnte nicht gespeichert werden.";
const char* const kFillAnyway =
    "Die Sammlung 'Sammlung.col' konnte nicht gespeichert werden. Trotzdem f\xFCllen? Die "
    "\xC4nderungen an der Sammlung gehen dann verloren.";
const char* const kCloseAnyway =
    "Die Sammlung 'Sammlung.col' konnte nicht gespeichert werden. Trotzdem schlie\xDF"
    "en? Die \xC4nderungen an der Sammlung gehen dann verloren.";

// A folder where the saves take their lock makes every save fail, after the
// wait for the lock.
std::string blockSaving(const PluginCopy& plugin) {
  makeCollectionsFolder(plugin);
  const std::string blocker = collectionsFolder(plugin) + "\\Patchwerk-Speichern.lock";
  EXPECT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
  return blocker;
}

// Expects the failure message, answers it with OK, then expects the question
// whether to go on and answers it.
void expectCannotSave(HWND dialog, const char* question, int answer) {
  HWND box = waitForMessageBox(15000);
  ASSERT_TRUE(box) << describeWindows();
  EXPECT_EQ(messageBoxText(box), kCannotSave);
  EXPECT_EQ(windowText(box), "FEHLER");
  EXPECT_TRUE(pressButton(box, IDOK));
  EXPECT_TRUE(waitUntilGone(box, 5000));
  HWND ask = waitForMessageBox(5000);
  ASSERT_TRUE(ask) << describeWindows();
  EXPECT_EQ(messageBoxText(ask), question);
  EXPECT_EQ(windowText(ask), "BEST\xC4TIGUNG");
  EXPECT_TRUE(pressButton(ask, answer));
  if (answer == IDNO) {
    EXPECT_TRUE(waitUntilGone(ask, 5000));
    EXPECT_TRUE(settle(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
  }
}

TEST(Closing, FillThatCannotSaveAsksAndNoKeepsTheDialogOpen) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "close"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  const std::string blocker = blockSaving(plugin);
  const int status = runDialog(plugin, in, out,
                               [&](HWND dialog) {
                                 EXPECT_TRUE(clickControl(dialog, IDOK));
                                 expectCannotSave(dialog, kFillAnyway, IDNO);
                                 EXPECT_FALSE(fileExists(out));
                                 // Once saving works again the same click fills and saves.
                                 EXPECT_TRUE(RemoveDirectoryA(blocker.c_str()));
                                 EXPECT_TRUE(clickControl(dialog, IDOK));
                               },
                               {"--color", "51,102,153"});
  EXPECT_EQ(status, 0);
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  EXPECT_EQ(saved.size(), 1u);
  unloadPluginCopy(plugin);
}

TEST(Closing, FillThatCannotSaveFillsOnYesAndLeavesTheFile) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "close"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  blockSaving(plugin);
  const int status = runDialog(plugin, in, out,
                               [&](HWND dialog) {
                                 EXPECT_TRUE(clickControl(dialog, IDOK));
                                 expectCannotSave(dialog, kFillAnyway, IDYES);
                               },
                               {"--color", "51,102,153"});
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fileExists(out)) << "filled";
  // The default collection's file as it was made: empty.
  EXPECT_EQ(readWholeFile(collectionsFolder(plugin) + "\\Sammlung.col").size(), 0u);
  unloadPluginCopy(plugin);
}

TEST(Closing, CancelWithYesThatCannotSaveAsksWhetherToCloseWithoutSaving) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "close"));
  const std::string in = writeInputImage(plugin.folder, 4, 4, 0x804020);
  const std::string out = plugin.folder + "\\out.png";
  blockSaving(plugin);
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    for (int answer : {IDNO, IDYES}) {
      EXPECT_TRUE(clickControl(dialog, IDCANCEL));
      HWND question = waitForMessageBox(5000);
      ASSERT_TRUE(question);
      EXPECT_TRUE(pressButton(question, IDYES));
      expectCannotSave(dialog, kCloseAnyway, answer);
    }
  });
  EXPECT_EQ(status, kExitResult) << "cancelled";
  EXPECT_FALSE(fileExists(out));
  // The default collection's file as it was made: empty.
  const std::string file = collectionsFolder(plugin) + "\\Sammlung.col";
  EXPECT_TRUE(fileExists(file));
  EXPECT_EQ(readWholeFile(file).size(), 0u) << "the unsaved pattern was given up";
  unloadPluginCopy(plugin);
}

}  // namespace
