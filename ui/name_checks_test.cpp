#include "ui/name_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/string_table.h"
#include "ui/editor_state.h"

namespace {

struct Name {
  uint8_t bytes[256];
  explicit Name(const std::string& text) {
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
};

int takenCalls;
bool everyNameTaken(EditorState&, const uint8_t*) {
  ++takenCalls;
  return true;
}
bool noNameTaken(EditorState&, const uint8_t*) {
  ++takenCalls;
  return false;
}

TEST(NameChecks, EachOfTheNineteenForbiddenCharactersIsFound) {
  const std::string forbidden = "!\"&'*,/:<>?[\\]^{|}~";
  ASSERT_EQ(forbidden.size(), 19u);
  for (char c : forbidden) {
    EXPECT_TRUE(hasForbiddenCharacter(Name(std::string("Muster") + c).bytes)) << c;
    EXPECT_TRUE(hasForbiddenCharacter(Name(std::string(1, c) + "Muster").bytes)) << c;
  }
}

TEST(NameChecks, PointSpaceHyphenLettersDigitsAndUmlautsPass) {
  for (const char* text : {"a.b", "  ", "Neue Sammlung", "Web-Farben", "ABCXYZabcxyz", "0123456789",
                           "Gr\xFC"
                           "n \xC4pfel \xDF",
                           "(Kopie) #2 $ % + = ; @ _"}) {
    EXPECT_FALSE(hasForbiddenCharacter(Name(text).bytes)) << text;
  }
}

TEST(NameChecks, ControlCharactersAreForbidden) {
  EXPECT_TRUE(hasForbiddenCharacter(Name("Tab\there").bytes));
  EXPECT_TRUE(hasForbiddenCharacter(Name(std::string("a\x1F")).bytes));
  EXPECT_FALSE(hasForbiddenCharacter(Name("").bytes));
}

TEST(NameChecks, OnlyTheLengthByteCounts) {
  Name name("abc");
  name.bytes[4] = '*';  // behind the text
  EXPECT_FALSE(hasForbiddenCharacter(name.bytes));
}

TEST(NameChecks, DeviceNamesAreFoundWithAnyCaseExtensionOrTrailingSpaces) {
  for (const char* text :
       {"NUL", "nul", "Con", "PRN", "aux", "COM1", "com9", "LPT1", "Lpt9", "nul.a", "NUL.col",
        "Com1 ", "con  .txt", "CONIN$", "conout$", "COM\xB9", "lpt\xB2"}) {
    EXPECT_TRUE(isDeviceName(Name(text).bytes)) << text;
  }
  for (const char* text : {"NULL", "NU", "COM", "COM0", "COM10", "LPT", " NUL", "Konsole", "CONIN",
                           "a.NUL", "", "Sammlung"}) {
    EXPECT_FALSE(isDeviceName(Name(text).bytes)) << text;
  }
}

TEST(NameChecks, CollectionChecksGoInOrderAndStopAtTheFirstFailure) {
  EditorState state{};
  struct Case {
    const char* text;
    NameTakenTest taken;
    int expected;
    int takenCallsExpected;
  };
  const Case cases[] = {
      {"a/b", everyNameTaken, STR_FORBIDDEN_CHARACTERS, 0},  // forbidden and existing: only 26
      {"nul", everyNameTaken, STR_FORBIDDEN_CHARACTERS, 0},  // a device, not a file
      {"", everyNameTaken, STR_EMPTY_NAME, 0},
      {"Sammlung", everyNameTaken, STR_COLLECTION_EXISTS, 1},
      {"Sammlung", noNameTaken, 0, 1},
      {"   ", noNameTaken, 0, 1},  // spaces only pass
      {"a.b", noNameTaken, 0, 1},
  };
  for (const Case& c : cases) {
    takenCalls = 0;
    EXPECT_EQ(collectionNameProblem(state, Name(c.text).bytes, c.taken), c.expected) << c.text;
    EXPECT_EQ(takenCalls, c.takenCallsExpected) << c.text;
  }
}

TEST(NameChecks, PatternNamesAreRefusedOnlyWhenEmpty) {
  EXPECT_EQ(patternNameProblem(Name("").bytes), STR_EMPTY_NAME);
  EXPECT_EQ(patternNameProblem(Name("a/b*").bytes), 0);
  EXPECT_EQ(patternNameProblem(Name(" ").bytes), 0);
}

}  // namespace
