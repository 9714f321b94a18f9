// Expanding and collapsing, double clicks in the list, drop-down sizing, a
// second opening, and the handles of several runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loadPluginCopy(plugin, "layout"));
    in = writeInputImage(plugin.folder, 4, 4, 0x804020);
    out = plugin.folder + "\\out.png";
  }
  void TearDown() override { unloadPluginCopy(plugin); }
  PluginCopy plugin;
  std::string in, out;
};

// Collections "Sammlung 00" .. of one pattern each, in the web colour of
// their number.
bool makeNumberedCollections(const PluginCopy& plugin, int count) {
  makeCollectionsFolder(plugin);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\Sammlung %02d.col", i);
    if (!writeCollectionFile(collectionsFolder(plugin) + name, {plainPattern("Muster", 2, i)}))
      return false;
  }
  return true;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The host's owner window is centred on the screen, and the dialog over it,
// so the whole dialog is on the screen.
TEST_F(Layout, TheDialogOpensWhollyOnTheScreen) {
  RECT shown = {};
  runDialog(plugin, in, out, [&](HWND dialog) {
    shown = windowRect(dialog);
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  EXPECT_GT(shown.right - shown.left, 0);
  EXPECT_GE(shown.left, 0);
  EXPECT_GE(shown.top, 0);
  EXPECT_LE(shown.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(shown.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(Layout, ToggleTwiceRestoresTheExactSizeAndPlace) {
  runDialog(plugin, in, out, [&](HWND dialog) {
    const RECT open = windowRect(dialog);
    const RECT separator = windowRect(GetDlgItem(dialog, IDC_SEPARATOR));
    EXPECT_TRUE(clickControl(dialog, IDC_EXPAND));
    const RECT collapsed = windowRect(dialog);
    EXPECT_EQ(collapsed.left, open.left);
    EXPECT_EQ(collapsed.top, open.top);
    EXPECT_EQ(collapsed.bottom, open.bottom);
    EXPECT_LE(collapsed.right, separator.left) << "cut at the separator";
    EXPECT_TRUE(clickControl(dialog, IDC_EXPAND));
    EXPECT_TRUE(sameRect(windowRect(dialog), open));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
}

TEST_F(Layout, DoubleClickExpandsACollapsedDialogAndRenamesInAnExpandedOne) {
  runDialog(plugin, in, out, [&](HWND dialog) {
    const RECT open = windowRect(dialog);
    EXPECT_TRUE(clickControl(dialog, IDC_EXPAND));
    ASSERT_LT(windowRect(dialog).right, open.right);
    RECT item;
    HWND list = GetDlgItem(dialog, IDC_PATTERN_LIST);
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    EXPECT_TRUE(doubleClickAt(dialog, p));
    EXPECT_TRUE(sameRect(windowRect(dialog), open)) << "expanded again";
    EXPECT_EQ(waitForNameDialog(500), nullptr) << "and no rename";

    EXPECT_TRUE(doubleClickAt(dialog, p));
    HWND rename = waitForNameDialog(5000);
    ASSERT_TRUE(rename) << "an expanded dialog renames";
    EXPECT_TRUE(pressButton(rename, IDCANCEL));
    EXPECT_TRUE(waitUntilGone(rename, 5000));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
}

// The opened list shows up to 15 items: 40 collections give 44 items.
TEST_F(Layout, DropDownsOpenUpToFifteenItemsHigh) {
  ASSERT_TRUE(makeNumberedCollections(plugin, 40));
  runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_EQ(readCombo(dialog, IDC_COLLECTION_COMBO).items.size(), 44u);
    EXPECT_EQ(droppedVisibleItems(dialog, IDC_COLLECTION_COMBO), 15);
    EXPECT_EQ(readCombo(dialog, IDC_COLORTABLE_COMBO).items.size(), 3u);
    EXPECT_EQ(droppedVisibleItems(dialog, IDC_COLORTABLE_COMBO), 3);
    // Choosing an item far down the list switches to that collection.
    const int last = findComboItem(dialog, IDC_COLLECTION_COMBO, "Sammlung 39");
    ASSERT_GE(last, 0);
    EXPECT_TRUE(chooseComboItem(dialog, IDC_COLLECTION_COMBO, last));
    settle(dialog);
    EXPECT_EQ(readCombo(dialog, IDC_COLLECTION_COMBO).selected, last);
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  Image image;
  ASSERT_TRUE(readImage(out, image));
  EXPECT_EQ(imagePixel(image, 0, 0), webColor(39));
}

// Choices in a row: one made with the keys (its item out of the opened
// list's view) leaves the pointer on the drop-down, and the next choice's
// click there must open the list again, not make a double click.
TEST_F(Layout, DropDownChoicesInARowAlsoAfterOneMadeWithTheKeys) {
  ASSERT_TRUE(makeNumberedCollections(plugin, 12));
  runDialog(plugin, in, out, [&](HWND dialog) {
    ASSERT_EQ(readCombo(dialog, IDC_COLLECTION_COMBO).items.size(), 16u);
    for (int item : {5, 0, 12, 3}) {  // 12: the separator, which changes nothing
      ASSERT_TRUE(chooseComboItem(dialog, IDC_COLLECTION_COMBO, item)) << "item " << item;
      settle(dialog);
      settle(dialog);
    }
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  Image image;
  ASSERT_TRUE(readImage(out, image));
  EXPECT_EQ(imagePixel(image, 0, 0), webColor(3));
}

// The collection drop-down's list has a vertical scroll bar, the colour
// table's has none (it holds few items).
TEST_F(Layout, OnlyTheCollectionDropDownScrolls) {
  runDialog(plugin, in, out, [&](HWND dialog) {
    for (const auto& c : {std::make_pair(IDC_COLLECTION_COMBO, true),
                          std::make_pair(IDC_COLORTABLE_COMBO, false)}) {
      HWND combo = GetDlgItem(dialog, c.first);
      COMBOBOXINFO info = {};
      info.cbSize = sizeof info;
      ASSERT_TRUE(GetComboBoxInfo(combo, &info));
      const bool scrolls =
          ((GetWindowLongA(combo, GWL_STYLE) | GetWindowLongA(info.hwndList, GWL_STYLE)) &
           WS_VSCROLL) != 0;
      EXPECT_EQ(scrolls, c.second) << "drop-down " << c.first;
    }
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
}

// Nothing of a run but the files carries over to the next: the tool, the
// colour and the clipboard start afresh.
TEST_F(Layout, ASecondOpeningStartsAfresh) {
  runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_TRUE(clickControl(dialog, IDC_TOOL_DROPPER));
    EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, 35)));
    EXPECT_TRUE(pressKey(dialog, 'C', MOD_CTRL_KEY));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  int count = -1;
  runDialog(plugin, in, out, [&](HWND dialog) {
    EXPECT_TRUE(pressKey(dialog, 'V', MOD_CTRL_KEY)) << "an empty clipboard";
    count = static_cast<int>(readList(dialog, IDC_PATTERN_LIST).items.size());
    EXPECT_EQ(checkedRadio(dialog, IDC_SIZE_2X2, IDC_SIZE_8X8), IDC_SIZE_2X2);
    EXPECT_EQ(readCombo(dialog, IDC_COLORTABLE_COMBO).selected, 0);
    EXPECT_TRUE(clickAt(dialog, gridCellPoint(dialog, 1, 1)));  // the pencil, colour 0
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  EXPECT_EQ(count, 1);
  std::vector<FilePattern> saved;
  ASSERT_TRUE(readCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", saved));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].colorIndex[1][1], 0);
  EXPECT_EQ(saved[0].color[1][1], webColor(0));
}

// Each run loads its images and cursors again; what the runs leave behind
// stays the same from the second run on.
TEST_F(Layout, HandlesStayFlatOverSeveralRuns) {
  std::vector<int> gdi, user;
  for (int run = 0; run < 4; ++run) {
    runDialog(plugin, in, out, [&](HWND dialog) {
      EXPECT_TRUE(clickAt(dialog, paletteCellPoint(dialog, 20 + run)));
      EXPECT_TRUE(dragThrough(dialog, {gridCellPoint(dialog, 0, 0), gridCellPoint(dialog, 1, 1)}));
      EXPECT_TRUE(clickControl(dialog, IDC_EXPAND));
      EXPECT_TRUE(clickControl(dialog, IDC_EXPAND));
      EXPECT_TRUE(clickControl(dialog, IDOK));
    });
    gdi.push_back(liveGdiObjects());
    user.push_back(liveUserObjects());
  }
  for (int run = 2; run < 4; ++run) {
    EXPECT_EQ(gdi[run], gdi[1]) << "GDI objects after run " << run + 1;
    EXPECT_EQ(user[run], user[1]) << "USER objects after run " << run + 1;
  }
}

}  // namespace
