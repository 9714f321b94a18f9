// Patterns through the system clipboard on the model port: the shared
// scenarios, and what only the model can arrange (refused sizes, a clipboard
// that cannot be opened, a bitmap without text).
#include "shell/pattern_clipboard.h"

#include <gtest/gtest.h>

#include "support/string_table.h"
#include "tests/scenarios/clipboard_scenarios.h"

namespace {
using namespace clipboard_scenarios;

struct ModelHarness : ClipboardHarness {
  ModelPort model;
  Port& port() override { return model; }
  bool held(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb,
            std::string& text) override {
    const ModelClipboard& c = model.systemClipboard;
    width = c.width;
    height = c.height;
    rgb = c.rgb;
    text = c.text;
    return c.hasImage;
  }
  void putFromAnotherProgram(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                             const std::string& text) override {
    model.systemClipboard.putFromAnotherProgram(rgb, width, height, text);
  }
};

class SystemClipboard : public ::testing::Test {
 protected:
  ModelHarness h;
};
}  // namespace

CLIPBOARD_SCENARIO_TESTS(SystemClipboard)

TEST_F(SystemClipboard, ImagesOfNoPatternSizeAreRefusedWithTheirSize) {
  Session s;
  addPainted(h.model, s.state, "Apfel", 2);
  const struct { int32_t w, h; } sizes[] = {{9, 9}, {1, 1}, {4, 3}, {640, 480}};
  for (const auto& size : sizes) {
    h.model.boxAnswers.push_back(ANSWER_OK);
    h.putFromAnotherProgram(std::vector<uint8_t>(3 * size.w * size.h, 7), size.w, size.h, "");
    EXPECT_EQ(pasteFromClipboards(h.model, s.state), RESULT_NONE);
    char expected[512];
    std::snprintf(expected, sizeof expected, stringTableText(STR_CLIPBOARD_IMAGE_SIZE), size.w,
                  size.h);
    ASSERT_FALSE(h.model.boxes.empty());
    EXPECT_EQ(h.model.boxes.back().text, expected);
    EXPECT_EQ(h.model.boxes.back().caption, "FEHLER");
  }
  EXPECT_EQ(names(s.state), std::vector<std::string>{"Apfel"});
  EXPECT_EQ(h.model.unscripted, 0);
}

TEST_F(SystemClipboard, ABitmapWithoutTextGetsANewPatternsName) {
  Session s;
  h.putFromAnotherProgram(std::vector<uint8_t>(3 * 4, 255), 2, 2, "");
  ASSERT_EQ(pasteFromClipboards(h.model, s.state), 0);
  EXPECT_EQ(names(s.state), std::vector<std::string>{"F\xFCllen mit 1"});
  // A long first line is cut to 31 characters.
  h.putFromAnotherProgram(std::vector<uint8_t>(3 * 4, 0), 2, 2, std::string(40, 'x') + "\nzwei");
  ASSERT_EQ(pasteFromClipboards(h.model, s.state), 0);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"F\xFCllen mit 1", std::string(31, 'x')}));
}

TEST_F(SystemClipboard, AClipboardThatCannotBeHadLeavesTheDialogsOwn) {
  Session s;
  addPainted(h.model, s.state, "Apfel", 2);
  h.model.systemClipboard.refuses = true;
  selectItems(h.model, {0});
  ASSERT_EQ(copyToClipboards(h.model, s.state), 0);
  EXPECT_EQ(clipboardNames(s.state), std::vector<std::string>{"Apfel"});
  ASSERT_EQ(pasteFromClipboards(h.model, s.state), 0);
  EXPECT_EQ(names(s.state), (std::vector<std::string>{"Apfel", "Apfel_1"}));
  // Nothing selected: nothing goes to the system clipboard.
  h.model.systemClipboard.refuses = false;
  selectItems(h.model, {});
  const uint32_t before = h.model.systemClipboard.sequence;
  ASSERT_EQ(copyToClipboards(h.model, s.state), 0);
  EXPECT_EQ(h.model.systemClipboard.sequence, before);
}

TEST_F(SystemClipboard, TheBitmapARunCopiedIsNoStrangersToTheNextRun) {
  {
    Session first;
    addPainted(h.model, first.state, "Apfel", 2);
    selectItems(h.model, {0});
    ASSERT_EQ(copyToClipboards(h.model, first.state), 0);
  }
  // The next dialog run starts with its own clipboard empty: Ctrl+V pastes
  // nothing, as before, and not the bitmap the plug-in put there itself.
  ModelHarness next;
  next.model.systemClipboard = h.model.systemClipboard;
  Session second;
  ASSERT_EQ(pasteFromClipboards(next.model, second.state), 0);
  EXPECT_TRUE(names(second.state).empty());
}
