// The preferences file: any bytes as its text, parsed from memory and read
// from a real file, which must agree with each other and with the line rules
// restated here; what is found must fit a 256-byte PString and survive being
// written and read back.
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "shell/preferences.h"
#include "support/memory.h"
#include "support/string_table.h"

namespace {
constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0x6B;
const std::string kKey = "LastCollection:";

struct Guarded {
  uint8_t before[kGuard];
  uint8_t s[256];
  uint8_t after[kGuard];
};

void arm(Guarded& g, uint8_t fill) {
  std::memset(g.before, kGuardByte, kGuard);
  std::memset(g.after, kGuardByte, kGuard);
  std::memset(g.s, fill, sizeof g.s);
  g.s[0] = 3;  // an earlier value: "\x01\x01\x01" when fill is 1
}

void checkGuards(const Guarded& g) {
  for (size_t i = 0; i < kGuard; ++i) {
    FUZZ_CHECK(g.before[i] == kGuardByte);
    FUZZ_CHECK(g.after[i] == kGuardByte);
  }
}

std::string text(const uint8_t* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The rules once more: lines end at a newline (and lose a CR before it); a
// line that begins with a zero byte ends the text; a zero byte inside a line
// ends that line's text; the last "LastCollection:" line with a value wins.
std::string expectedValue(const std::string& all) {
  std::string result;
  size_t at = 0;
  while (at < all.size() && all[at] != 0) {
    const size_t newline = all.find('\n', at);
    const size_t end = newline == std::string::npos ? all.size() : newline;
    std::string line = all.substr(at, end - at);
    const size_t zero = line.find('\0');
    if (zero != std::string::npos)
      line.resize(zero);
    else if (newline != std::string::npos && !line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t colon = line.find(':');
    if (colon != std::string::npos && line.compare(0, colon + 1, kKey) == 0 &&
        colon + 1 == kKey.size()) {
      size_t value = colon + 1;
      while (value < line.size() && line[value] == ' ') ++value;
      if (value < line.size()) result = line.substr(value, 255);
    }
    at = newline == std::string::npos ? all.size() : newline + 1;
  }
  return result;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const std::string expected = expectedValue(all);
  const long liveBefore = liveBlockCount();

  Guarded parsed;
  arm(parsed, 1);
  parsePreferences(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), parsed.s);
  checkGuards(parsed);
  FUZZ_CHECK(text(parsed.s) == expected);

  // The same bytes as the file beside the library.
  const std::string& folder = fuzzScratchFolder();
  const std::string path = folder + "/" + loadText(STR_PREFERENCES_FILE);
  fuzzRemoveTree(path);
  Guarded read;
  arm(read, 1);
  FUZZ_CHECK(readPreferences(folder.c_str(), read.s) == -23);  // no file: unchanged
  FUZZ_CHECK(read.s[0] == 3 && read.s[1] == 1);
  fuzzWriteFile(path, data, size);
  FUZZ_CHECK(readPreferences(folder.c_str(), read.s) == 0);
  checkGuards(read);
  FUZZ_CHECK(text(read.s) == expected);
  FUZZ_CHECK(liveBlockCount() == liveBefore);

  // Written back as one line and read again. A value whose last character is
  // a CR (from a last line without a newline) comes back without it.
  FUZZ_CHECK(writePreferences(folder.c_str(), read.s) == 0);
  FUZZ_CHECK(fuzzReadFile(path) == kKey + " " + expected + "\n");
  Guarded again;
  arm(again, 1);
  FUZZ_CHECK(readPreferences(folder.c_str(), again.s) == 0);
  checkGuards(again);
  if (expected.empty() || expected.back() != '\r') FUZZ_CHECK(text(again.s) == expected);
  return 0;
}
