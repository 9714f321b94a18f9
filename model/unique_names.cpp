#include "model/unique_names.h"

#include <cstring>

#include "support/pstring.h"
#include "support/string_table.h"

namespace {
constexpr int kNameTries = 1000;

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Length of the stem of a name: the numbering "_" and digits at its end cut
// off, but never past its last "_" (unless that "_" is the first character).
int stemLength(const uint8_t* name, int length) {
  int lastUnderscore = 0;  // a character position 1..length; 0 for none
  for (int i = length; i >= 1; --i) {
    if (name[i] == '_') {
      lastUnderscore = i;
      break;
    }
  }
  if (lastUnderscore <= 1) return length;
  int end = length;
  while (end >= lastUnderscore && (isDigit(name[end]) || name[end] == '_')) --end;
  return end;
}
}  // namespace

bool nameTaken(const PatternRecord* records, int32_t count, const uint8_t* name) {
  if (!records) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (comparePString(records[i].name, name) == 0) return true;
  }
  return false;
}

void makeUniqueName(const PatternRecord* records, int32_t count, uint8_t* name) {
  if (!nameTaken(records, count, name)) return;
  const int length = name[0] > kMaxNameLength ? kMaxNameLength : name[0];
  const int stem = stemLength(name, length);
  for (int k = 1; k <= kNameTries; ++k) {
    uint8_t number[16];
    numberToPString(k, number);
    // A record holds 31 characters: the stem gives way to the number.
    int keep = stem;
    if (keep + 1 + number[0] > kMaxNameLength) keep = kMaxNameLength - 1 - number[0];
    uint8_t candidate[256];
    std::memcpy(candidate + 1, name + 1, static_cast<size_t>(keep));
    candidate[0] = static_cast<uint8_t>(keep);
    const uint8_t underscore[2] = {1, '_'};
    appendPString(candidate, underscore);
    appendPString(candidate, number);
    if (!nameTaken(records, count, candidate)) {
      copyPString(name, candidate);
      return;
    }
  }
  setPString(name, loadText(STR_UNTITLED));
}
