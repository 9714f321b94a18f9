// sortPatterns takes short cuts where the names are all different; whatever
// the input, its result must be the one sortRecords gives, record for record
// (the ids show the order of equal names). It says when it proved the names
// all different, for the list commands then leave the list as they made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "patterns/pattern_names.h"
#include "support/memory.h"
#include "support/pstring.h"
#include "support/sort.h"
#include "tests/scenarios/scenario_support.h"

namespace {

using scenario::pstring;

std::vector<std::string> numbered(int count) {
  std::vector<std::string> all;
  for (int k = 0; k < count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "Muster %04d", k);
    all.push_back(name);
  }
  return all;
}

std::vector<std::string> shuffled(std::vector<std::string> all) {
  std::shuffle(all.begin(), all.end(), std::mt19937(4711));
  return all;
}

struct Case {
  const char* what;
  std::vector<std::string> names;
  long failAllocation;  // 0: none fails
  bool distinct;        // what sortPatterns says: all names proved different
};

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"distinct, shuffled", shuffled(numbered(300)), 0, true});
  all.push_back({"distinct, in order", numbered(300), 0, true});
  std::vector<std::string> tail = numbered(300);
  tail.insert(tail.end(), {"Muster 0150a", "A", "Zebra"});  // as after a paste
  all.push_back({"in order, three more at the end", tail, 0, true});
  std::vector<std::string> added = numbered(300);
  added.push_back("muster 0100");  // equal to an ordered one in letter case
  all.push_back({"in order, one more equal to an ordered one", added, 0, false});
  added = numbered(300);
  added.insert(added.end(), {"Neu", "B", "NEU"});
  all.push_back({"in order, two more equal to each other", added, 0, false});
  added = numbered(300);
  for (int k = 0; k < 12; ++k) added.push_back("Muster 0" + std::to_string(k * 20) + "x");
  all.push_back({"in order, twelve more at the end", added, 0, true});
  added = numbered(300);
  for (int k = 0; k < 40; ++k) added.push_back("Muster 0" + std::to_string(299 - k * 7) + "y");
  all.push_back({"in order, forty more at the end", added, 0, true});
  all.push_back({"in order, forty more, no block to sort them in", added, 1, false});
  added.push_back("MUSTER 0250Y");
  all.push_back({"in order, forty-one more, two of them equal", added, 0, false});
  std::vector<std::string> renamed = numbered(300);
  renamed[40] = "Muster 0250b";
  all.push_back({"in order but one renamed", renamed, 0, true});
  std::vector<std::string> folded = shuffled(numbered(100));
  folded.insert(folded.begin() + 30, {"apfel", "Apfel"});
  folded.insert(folded.begin() + 70, "APFEL");
  all.push_back({"equal in letter case, shuffled", folded, 0, false});
  std::vector<std::string> twice = numbered(100);
  twice.insert(twice.begin() + 50, "Muster 0050");  // a file can bring duplicates
  twice.insert(twice.begin() + 10, "muster 0010");
  all.push_back({"in order with equal names", twice, 0, false});
  all.push_back({"three equal names", {"gleich", "Gleich", "GLEICH"}, 0, false});
  all.push_back({"the index cannot be had", shuffled(numbered(300)), 1, false});
  return all;
}

void fillRecords(scenario::Session& s, const std::vector<std::string>& names) {
  s.state.patterns = static_cast<PatternRecord*>(
      allocBlock(static_cast<int32_t>(names.size() * sizeof(PatternRecord))));
  for (const std::string& name : names) {
    PatternRecord& record = s.state.patterns[s.state.patternCount++];
    copyPStringMax(record.name, pstring(name).data(), kMaxNameLength);
    record.id = ++s.state.nextId;
    record.size = 2 + record.id % 7;
  }
}

TEST(PatternOrder, SortPatternsGivesTheOrderOfSortRecords) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    scenario::Session s;
    fillRecords(s, c.names);
    const size_t bytes = c.names.size() * sizeof(PatternRecord);
    std::vector<uint8_t> expected(bytes);
    std::memcpy(expected.data(), s.state.patterns, bytes);
    sortRecords(expected.data(), static_cast<uint32_t>(c.names.size()), sizeof(PatternRecord),
                comparePatternNames, 0);

    const long liveBefore = liveBlockCount();
    failAllocationAt(c.failAllocation);
    EXPECT_EQ(sortPatterns(s.state), c.distinct);
    failAllocationAt(0);
    EXPECT_EQ(liveBlockCount(), liveBefore);
    for (size_t k = 0; k < c.names.size(); ++k) {
      const auto* want = reinterpret_cast<const PatternRecord*>(expected.data()) + k;
      EXPECT_EQ(s.state.patterns[k].id, want->id) << "position " << k;
      EXPECT_EQ(std::memcmp(&s.state.patterns[k], want, sizeof(PatternRecord)), 0)
          << "position " << k;
    }
  }
}

TEST(PatternOrder, ThreeEqualNamesComeOutInTheSortsOrder) {
  scenario::Session s;
  fillRecords(s, {"gleich", "Gleich", "GLEICH"});
  sortPatterns(s.state);
  EXPECT_EQ(scenario::names(s.state), (std::vector<std::string>{"GLEICH", "Gleich", "gleich"}));
}

}  // namespace
