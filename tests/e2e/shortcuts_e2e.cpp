// The keyboard: the Alt shortcuts of the buttons, Ctrl with Alt on C, and
// Backspace and Delete.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

// The count is read from the list control on the screen at each call, so it shows what a keystroke
// did before anything is saved.
size_t patternCount(HWND dialog) { return readList(dialog, IDC_PATTERN_LIST).items.size(); }

// Each test gets its own plug-in folder, but the dialogs run within one test share it: what one
// run saves, the next one finds.
class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, though gtest still calls TearDown.
    ASSERT_TRUE(loadPluginCopy(plugin, "keys"));
    in = writeInputImage(plugin.folder, 4, 4, 0x804020);
    out = plugin.folder + "\\out.png";
  }
  void TearDown() override { unloadPluginCopy(plugin); }
  PluginCopy plugin;
  std::string in, out;
};

TEST_F(Shortcuts, AltNAltGAltRThenAltF) {
  std::vector<std::string> names;
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    // An ASSERT_ that fails in here leaves only the lambda; the checks after runDialog still run.
    ASSERT_EQ(patternCount(dialog), 1u);
    EXPECT_TRUE(pressKey(dialog, 'N', MOD_ALT_KEY));
    EXPECT_EQ(patternCount(dialog), 2u);
    EXPECT_TRUE(pressKey(dialog, 'G', MOD_ALT_KEY));
    EXPECT_EQ(patternCount(dialog), 3u);
    const ListView afterGenerate = readList(dialog, IDC_PATTERN_LIST);
    // The caret is used as an index below, so a negative one has to stop the steps here.
    ASSERT_GE(afterGenerate.caret, 0);
    // rfind with position 0 matches only at the start, so the number that ends the generated name
    // is left open.
    EXPECT_EQ(afterGenerate.items[afterGenerate.caret].text.rfind("F\xFCllen mit ", 0), 0u);
    EXPECT_TRUE(afterGenerate.items[afterGenerate.caret].selected);

    EXPECT_TRUE(pressKey(dialog, 'R', MOD_ALT_KEY));
    HWND rename = waitForNameDialog(5000);
    ASSERT_TRUE(rename);
    EXPECT_TRUE(enterName(rename, "Umbenannt"));
    // The name box has to be gone and the main dialog settled before the list is read, or the old
    // name could still be there.
    EXPECT_TRUE(waitUntilGone(rename, 5000));
    settle(dialog);
    const ListView renamed = readList(dialog, IDC_PATTERN_LIST);
    EXPECT_EQ(renamed.items.size(), 3u);
    ASSERT_GE(renamed.caret, 0);
    EXPECT_EQ(renamed.items[renamed.caret].text, "Umbenannt");
    // The texts are copied now because the list is gone once Alt+F has closed the dialog; the
    // saved file must hold them in the same order.
    for (const ListItem& item : renamed.items) names.push_back(item.text);

    EXPECT_TRUE(pressKey(dialog, 'F', MOD_ALT_KEY));
  });
  EXPECT_EQ(status, 0) << "Alt+F fills";
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 3u);
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i].name, names[i]);
  EXPECT_TRUE(fileExists(out));
}

// Alt+C is "Abbrechen"; with Ctrl held too the selection is copied first.
// The generated pattern of a new user is unsaved, so the dialog asks.
TEST_F(Shortcuts, AltCAndCtrlAltCCancel) {
  // The casts give both elements the same type, which the braced list needs for its own type to be
  // deduced.
  for (unsigned modifiers : {unsigned(MOD_ALT_KEY), unsigned(MOD_ALT_KEY | MOD_CTRL_KEY)}) {
    std::string question;
    const int status = runDialog(plugin, in, out, [&](HWND dialog) {
      EXPECT_TRUE(pressKey(dialog, 'C', modifiers));
      HWND box = waitForMessageBox(5000);
      ASSERT_TRUE(box) << "modifiers " << modifiers << ": " << describeWindows();
      question = messageBoxText(box);
      // "No" keeps the generated pattern out of the collection file, so the next run starts with
      // one unsaved pattern again and asks the same question.
      EXPECT_TRUE(pressButton(box, IDNO));
    });
    EXPECT_EQ(status, kExitResult) << "cancelled, no fill";
    EXPECT_EQ(question, "Sollen die \xC4nderungen an \"Sammlung.col\" gespeichert werden?");
    EXPECT_FALSE(fileExists(out));
  }
  // Ctrl+C alone copies: Ctrl+V pastes a second pattern.
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_TRUE(pressKey(dialog, 'C', MOD_CTRL_KEY));
    EXPECT_EQ(patternCount(dialog), 1u);
    EXPECT_TRUE(pressKey(dialog, 'V', MOD_CTRL_KEY));
    EXPECT_EQ(patternCount(dialog), 2u);
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  EXPECT_EQ(status, 0);
}

// One deletion per keystroke: on the press, or with Alt held on the release.
TEST_F(Shortcuts, BackspaceAndDeleteDeleteTheSelection) {
  // One pattern at the start and three new ones make 4. The count is checked after each key: if
  // Delete acted on both press and release, the first check would find 2 instead of 3.
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_TRUE(clickControl(dialog, IDC_NEW));
    EXPECT_TRUE(clickControl(dialog, IDC_NEW));
    EXPECT_TRUE(clickControl(dialog, IDC_NEW));
    ASSERT_EQ(patternCount(dialog), 4u);
    EXPECT_TRUE(pressKey(dialog, VK_DELETE));
    EXPECT_EQ(patternCount(dialog), 3u);
    EXPECT_TRUE(pressKey(dialog, VK_BACK));
    EXPECT_EQ(patternCount(dialog), 2u);
    EXPECT_TRUE(pressKey(dialog, VK_DELETE, MOD_ALT_KEY));
    EXPECT_EQ(patternCount(dialog), 1u);
    EXPECT_TRUE(pressKey(dialog, VK_BACK, MOD_ALT_KEY));
    EXPECT_EQ(patternCount(dialog), 0u);
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  // Filling fails with an empty list, yet the collection is still written: the file below must be
  // readable and hold no patterns.
  EXPECT_EQ(status, kExitResult) << "no pattern to fill with";
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  EXPECT_TRUE(saved.empty());
}

// Only buttons are pressed by a mnemonic: a collection whose name marks R
// and C (a file from elsewhere may be named so) leaves Alt+R and Alt+C to
// the dialog.
TEST_F(Shortcuts, AltRAndAltCWhenTheDropDownTextMarksTheirLetters) {
  // The collection has to be in place before the dialog starts, so that the drop-down shows its
  // name from the beginning.
  makeCollectionsFolder(plugin);
  ASSERT_TRUE(writeCollectionFile(collectionsFolder(plugin) + "\\&Rot&Cyan.col",
                                  {plainPattern("Muster", 2, 5)}));
  const int status = runDialog(plugin, in, out, [&](HWND dialog) {
    // Without both marked letters in the drop-down's text the two keystrokes below would prove
    // nothing.
    ASSERT_EQ(windowText(GetDlgItem(dialog, IDC_COLLECTION_COMBO)), "&Rot&Cyan");
    EXPECT_TRUE(pressKey(dialog, 'R', MOD_ALT_KEY));
    HWND rename = waitForNameDialog(5000);
    ASSERT_TRUE(rename) << "Alt+R renames";
    // Cancelling the rename leaves the collection as it was saved, so Alt+C can close the dialog
    // without a question to answer.
    EXPECT_TRUE(pressButton(rename, IDCANCEL));
    EXPECT_TRUE(waitUntilGone(rename, 5000));
    settle(dialog);
    EXPECT_TRUE(pressKey(dialog, 'C', MOD_ALT_KEY));
    EXPECT_TRUE(waitUntilGone(dialog, 5000)) << "Alt+C cancels: " << describeWindows();
  });
  EXPECT_EQ(status, kExitResult) << "cancelled, no fill";
  EXPECT_FALSE(fileExists(out));
}

}  // namespace
