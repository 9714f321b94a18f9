#include "patterns/pattern_names.h"

#include <gtest/gtest.h>

#include "support/pstring.h"
#include "tests/scenarios/scenario_support.h"

namespace {

using scenario::pstring;
using scenario::text;

// A session whose array holds records of these names (ids 1, 2, ...), no list.
struct Named : scenario::Session {
  explicit Named(const std::vector<std::string>& all) {
    state.patterns = static_cast<PatternRecord*>(
        allocBlock(static_cast<int32_t>(all.size() > 0 ? all.size() : 1) * sizeof(PatternRecord)));
    for (const std::string& name : all) {
      PatternRecord& record = state.patterns[state.patternCount++];
      copyPStringMax(record.name, pstring(name).data(), 31);
      record.id = ++state.nextId;
    }
  }
};

std::string fill(int k) { return "F\xFCllen mit " + std::to_string(k); }

TEST(PatternNames, DefaultNameIsTheFirstFreeOne) {
  struct Case {
    std::vector<std::string> present;
    std::string expected;
  } cases[] = {
      {{}, fill(1)},
      {{fill(1), fill(2)}, fill(3)},
      {{fill(2)}, fill(1)},
      {{"f\xFCllen mit 1"}, fill(1)},  // compared with case kept
  };
  for (const Case& c : cases) {
    Named s(c.present);
    uint8_t name[256];
    makeDefaultName(s.state, name);
    EXPECT_EQ(text(name), c.expected);
  }
}

TEST(PatternNames, DefaultNameWithAllThousandTakenIsUntitled) {
  std::vector<std::string> all = {"Unbenannt"};
  for (int k = 1; k <= 1000; ++k) all.push_back(fill(k));
  Named s(all);
  uint8_t name[256];
  makeDefaultName(s.state, name);
  EXPECT_EQ(text(name), "Unbenannt");
}

TEST(PatternNames, PastedNameNumbersTheStem) {
  const std::string n31 = "abcdefghijklmnopqrstuvwxyzABCDE";
  const std::string n29 = n31.substr(0, 29);
  std::vector<std::string> tenth = {n31};
  for (int k = 1; k <= 9; ++k) tenth.push_back(n29 + "_" + std::to_string(k));
  struct Case {
    std::vector<std::string> present;
    std::string name;
    std::string expected;
  } cases[] = {
      {{"Muster_3", "Muster_1"}, "Muster_3", "Muster_2"},
      {{"Muster"}, "Muster", "Muster_1"},
      {{"A_b1"}, "A_b1", "A_b_1"},
      {{"Muster_3a"}, "Muster_3a", "Muster_3a_1"},
      {{"_7"}, "_7", "_7_1"},
      {{"Muster__3"}, "Muster__3", "Muster__1"},
      {{"Muster_"}, "Muster_", "Muster_1"},
      {{"Neu"}, "Frei", "Frei"},
      {{"muster"}, "Muster", "Muster"},
      // Names stay within the 31 characters of a record, and unique.
      {{n31}, n31, n29 + "_1"},
      {{n31, n29 + "_1"}, n31, n29 + "_2"},
      {tenth, n31, n31.substr(0, 28) + "_10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Named s(c.present);
    std::vector<uint8_t> name = pstring(c.name);
    makePastedName(s.state, name.data());
    EXPECT_EQ(text(name.data()), c.expected);
    EXPECT_LE(name[0], 31);
  }
}

TEST(PatternNames, PastedNameWithAllThousandTakenIsUntitled) {
  std::vector<std::string> all = {"M"};
  for (int k = 1; k <= 1000; ++k) all.push_back("M_" + std::to_string(k));
  Named s(all);
  std::vector<uint8_t> name = pstring("M");
  makePastedName(s.state, name.data());
  EXPECT_EQ(text(name.data()), "Unbenannt");
}

TEST(PatternNames, CompareFoldsOnlyAToZ) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"apfel", "Apfel", 0},
      {"F\xFCllen mit 10", "F\xFCllen mit 2", -1},
      {"Zebra", "\xE4hnlich", -1},
      {"\xC4", "\xE4", -1},  // umlauts keep their case
      {"abc", "abcd", -1},
      {"Z", "[", 1},  // letters compare as lower case
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    PatternRecord a{}, b{};
    copyPStringMax(a.name, pstring(c.a).data(), 31);
    copyPStringMax(b.name, pstring(c.b).data(), 31);
    const int32_t forward = comparePatternNames(0, &a, &b);
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
    const int32_t backward = comparePatternNames(0, &b, &a);
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
  }
}

TEST(PatternNames, SortOrdersByNameAndEqualNamesAsTheSortLeavesThem) {
  Named s({"F\xFCllen mit 2", "Apfel", "apfel", "APFEL", "F\xFCllen mit 10"});
  sortPatterns(s.state);
  // Traced by hand through the sort: the pivot APFEL and the partition leave
  // the three equal names in this order.
  EXPECT_EQ(
      scenario::names(s.state),
      (std::vector<std::string>{"apfel", "APFEL", "Apfel", "F\xFCllen mit 10", "F\xFCllen mit 2"}));
}

TEST(PatternNames, NameExistsComparesExactly) {
  Named s({"Muster"});
  EXPECT_TRUE(nameExists(s.state, pstring("Muster").data()));
  EXPECT_FALSE(nameExists(s.state, pstring("muster").data()));
  EXPECT_FALSE(nameExists(s.state, pstring("Muster ").data()));
}

}  // namespace
