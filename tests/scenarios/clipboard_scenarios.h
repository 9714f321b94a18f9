#ifndef PATCHWERK_TESTS_SCENARIOS_CLIPBOARD_SCENARIOS_H
#define PATCHWERK_TESTS_SCENARIOS_CLIPBOARD_SCENARIOS_H
// Patterns through the system clipboard, run on the model port
// (shell/pattern_clipboard_test.cpp) and under Wine on the real clipboard
// and a real list box (dialog/clipboard_wintest.cpp). A harness reads what
// the clipboard holds and puts a bitmap there as another program would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/colour_table.h"
#include "shell/pattern_clipboard.h"
#include "tests/scenarios/scenario_support.h"

namespace clipboard_scenarios {
using namespace scenario;

struct ClipboardHarness {
  virtual ~ClipboardHarness() = default;
  virtual Port& port() = 0;
  // What the clipboard holds: false without a bitmap.
  virtual bool held(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb,
                    std::string& text) = 0;
  virtual void putFromAnotherProgram(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                     const std::string& text) = 0;
};

// Web colour k: index k of the table in use.
inline std::vector<uint8_t> webRgb(int k) {
  return {static_cast<uint8_t>(255 - 51 * (k / 36)), static_cast<uint8_t>(255 - 51 * (k / 6 % 6)),
          static_cast<uint8_t>(255 - 51 * (k % 6))};
}

// Adds a pattern of size n whose cell (x, y) is web colour (7x + 3y + n) mod 216.
inline void addPainted(Port& port, EditorState& state, const std::string& name, int n) {
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const int k = (7 * x + 3 * y + n) % 216;
      const std::vector<uint8_t> rgb = webRgb(k);
      PatternCell& cell = cellAt(state.workGrid, x, y);
      cell.colorIndex = k;
      for (int c = 0; c < 3; ++c) cell.cellColor[c] = rgb[c];
    }
  state.currentSize = n;
  ASSERT_EQ(add(port, state, name), 0);
  state.patterns[state.patternCount - 1].size = n;
}

inline void copyPutsTheFirstSelectedPatternAsABitmapAndItsName(ClipboardHarness& h) {
  Session s;
  Port& port = h.port();
  addPainted(port, s.state, "Apfel", 3);
  addPainted(port, s.state, "Birne", 5);
  addPainted(port, s.state, "Kirsche", 2);
  selectItems(port, {1, 2});
  ASSERT_EQ(copyToClipboards(port, s.state), 0);
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string text;
  ASSERT_TRUE(h.held(width, height, rgb, text));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 5);
  EXPECT_EQ(text, "Birne");
  ASSERT_EQ(rgb.size(), 75u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(
          std::vector<uint8_t>(rgb.begin() + 3 * (5 * y + x), rgb.begin() + 3 * (5 * y + x) + 3),
          webRgb((7 * x + 3 * y + 5) % 216))
          << x << "," << y;

  // Nothing newer on the clipboard: Ctrl+V pastes the dialog's own copies.
  ASSERT_EQ(pasteFromClipboards(port, s.state), 0);
  EXPECT_EQ(names(s.state),
            (std::vector<std::string>{"Apfel", "Birne", "Birne_1", "Kirsche", "Kirsche_1"}));
  expectMirrors(port, s.state);

  // Cut puts its first pattern there too.
  selectItems(port, {0});
  ASSERT_EQ(cutToClipboards(port, s.state), 0);
  ASSERT_TRUE(h.held(width, height, rgb, text));
  EXPECT_EQ(text, "Apfel");
  EXPECT_EQ(width, 3);
  EXPECT_EQ(names(s.state).size(), 4u);
}

inline void aBitmapOfAnotherProgramPastesAsAPattern(ClipboardHarness& h) {
  Session s;
  Port& port = h.port();
  addPainted(port, s.state, "Apfel", 2);
  selectItems(port, {0});
  ASSERT_EQ(copyToClipboards(port, s.state), 0);
  // 3 x 3 pixels nearby web colours 0 (white), 5 (255, 255, 0) and 215 (black).
  std::vector<uint8_t> rgb;
  const int nearby[9] = {0, 5, 215, 215, 0, 5, 5, 215, 0};
  for (int k : nearby) {
    std::vector<uint8_t> c = webRgb(k);
    for (uint8_t& v : c) v = static_cast<uint8_t>(v > 128 ? v - 3 : v + 4);
    rgb.insert(rgb.end(), c.begin(), c.end());
  }
  h.putFromAnotherProgram(rgb, 3, 3, "Gelb\r\nund mehr");
  ASSERT_EQ(pasteFromClipboards(port, s.state), 0);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"Apfel", "Gelb"}));
  const PatternRecord& made = s.state.patterns[1];
  EXPECT_EQ(made.size, 3);
  // Near black, all 41 blacks are equally nearby; the nearest-colour rule's
  // sort settles on index 234.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const int k = nearby[3 * y + x];
      EXPECT_EQ(cellAt(made.cells, x, y).colorIndex, k == 215 ? 234 : k) << x << "," << y;
      EXPECT_EQ(cellAt(made.cells, x, y).cellColor[0], webRgb(k)[0]);
      EXPECT_EQ(cellAt(made.cells, x, y).cellColor[2], webRgb(k)[2]);
    }
  EXPECT_TRUE(s.dirty());
  expectMirrors(port, s.state);
  // Pasted again: a pasted pattern's name.
  ASSERT_EQ(pasteFromClipboards(port, s.state), 0);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"Apfel", "Gelb", "Gelb_1"}));
}

}  // namespace clipboard_scenarios

#define CLIPBOARD_SCENARIO_TESTS(Fixture)                                       \
  TEST_F(Fixture, CopyPutsTheFirstSelectedPatternAsABitmapAndItsName) {         \
    clipboard_scenarios::copyPutsTheFirstSelectedPatternAsABitmapAndItsName(h); \
  }                                                                             \
  TEST_F(Fixture, ABitmapOfAnotherProgramPastesAsAPattern) {                    \
    clipboard_scenarios::aBitmapOfAnotherProgramPastesAsAPattern(h);            \
  }

#endif
