// The PString operations on arbitrary contents. Every string lives in a
// 256-byte buffer between two guard regions; after each operation the guards
// must be untouched and the result must match what the operation promises.
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "support/pstring.h"

namespace {
constexpr uint8_t kGuardByte = 0xA5;
constexpr size_t kGuard = 64;

struct Guarded {
  uint8_t before[kGuard];
  uint8_t s[256];
  uint8_t after[kGuard];
};

void arm(Guarded& g) {
  std::memset(g.before, kGuardByte, kGuard);
  std::memset(g.after, kGuardByte, kGuard);
}

bool intact(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != kGuardByte) return false;
  return true;
}

// Nothing was written outside the 256 bytes of the string.
void checkGuards(const Guarded& g) {
  FUZZ_CHECK(intact(g.before, kGuard));
  FUZZ_CHECK(intact(g.after, kGuard));
}

std::string text(const uint8_t* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A PString from the input: a length byte, that many characters, and the bytes
// behind the text filled from the input as well, as garbage would lie there.
void fill(FuzzInput& in, Guarded& g) {
  arm(g);
  g.s[0] = in.byte();
  in.bytes(g.s + 1, g.s[0], 'x');
  in.bytes(g.s + 1 + g.s[0], 255 - g.s[0], 0x5A);
}

int referenceCompare(const std::string& a, const std::string& b) {
  const int c = std::memcmp(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// baseName by another route: cut at the last "." past position 0, then keep
// what follows the last separator between position 1 and that point.
std::string referenceBaseName(std::string path) {
  const size_t dot = path.size() > 1 ? path.find_last_of('.') : std::string::npos;
  if (dot == std::string::npos || dot == 0) return path;
  path.resize(dot);
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos || slash == 0) return path;
  return path.substr(slash + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  Guarded a, b;
  fill(in, a);
  fill(in, b);
  for (int steps = 0; steps < 64 && !in.empty(); ++steps) {
    switch (in.byte() % 11) {
      case 0:
        fill(in, a);
        break;
      case 1: {  // to a terminated text and back
        const std::string before = text(a.s);
        toTerminated(a.s);
        checkGuards(a);
        FUZZ_CHECK(std::memcmp(a.s, before.data(), before.size()) == 0);
        FUZZ_CHECK(a.s[before.size()] == 0);
        fromTerminated(a.s);
        checkGuards(a);
        FUZZ_CHECK(text(a.s) == before.substr(0, std::strlen(before.c_str())));
        break;
      }
      case 2: {  // fromTerminated of any text of at most 255 characters
        arm(a);
        in.bytes(a.s, 256, 0);
        a.s[in.byte()] = 0;
        a.s[255] = 0;
        const std::string before(reinterpret_cast<const char*>(a.s));
        fromTerminated(a.s);
        checkGuards(a);
        FUZZ_CHECK(text(a.s) == before);
        break;
      }
      case 3: {
        const std::string sa = text(a.s), sb = text(b.s);
        const int ab = comparePString(a.s, b.s);
        FUZZ_CHECK(ab == referenceCompare(sa, sb));
        FUZZ_CHECK(comparePString(b.s, a.s) == -ab);
        FUZZ_CHECK(comparePString(a.s, a.s) == 0);
        FUZZ_CHECK(text(a.s) == sa && text(b.s) == sb);
        break;
      }
      case 4: {  // cut at 255 characters
        const std::string sa = text(a.s), sb = text(b.s);
        appendPString(a.s, b.s);
        checkGuards(a);
        FUZZ_CHECK(text(a.s) == (sa + sb).substr(0, 255));
        FUZZ_CHECK(text(b.s) == sb);
        break;
      }
      case 5: {  // into a field of exactly max + 1 bytes, as names go into 32-byte fields
        const int max = in.byte();
        Guarded d;
        arm(d);
        std::memset(d.s, 0x3C, sizeof d.s);
        const std::string sa = text(a.s);
        copyPStringMax(d.s, a.s, max);
        checkGuards(d);
        for (int i = max + 1; i < 256; ++i) FUZZ_CHECK(d.s[i] == 0x3C);
        FUZZ_CHECK(text(d.s) == sa.substr(0, static_cast<size_t>(max)));
        break;
      }
      case 6: {
        const std::string sa = text(a.s);
        copyPString(b.s, a.s);
        checkGuards(b);
        FUZZ_CHECK(text(b.s) == sa);
        break;
      }
      case 7: {
        const int32_t value = static_cast<int32_t>(in.u32());
        numberToPString(value, a.s);
        checkGuards(a);
        FUZZ_CHECK(text(a.s) == std::to_string(value));
        break;
      }
      case 8: {  // the edit field's text appended; the NUL goes behind the result
        char source[300];
        const size_t n = in.bytes(source, in.byte() + in.byte() % 45, 'y');
        source[n] = 0;
        const int count = static_cast<int>(std::strlen(source));
        const std::string sa = text(a.s);
        const int expected = sa.size() + count > 255 ? 255 : static_cast<int>(sa.size()) + count;
        appendChars(a.s, source, count);
        // The result is cut at 255 characters; the NUL behind it is the one
        // byte past the PString that the operation is documented to need.
        FUZZ_CHECK(intact(a.before, kGuard));
        FUZZ_CHECK(intact(a.after + 1, kGuard - 1));
        if (expected < 255) FUZZ_CHECK(a.after[0] == kGuardByte);
        FUZZ_CHECK(a.s[0] == expected);
        FUZZ_CHECK((expected < 255 ? a.s[expected + 1] : a.after[0]) == 0);
        FUZZ_CHECK(text(a.s) == (sa + source).substr(0, static_cast<size_t>(expected)));
        if (expected == 255) arm(a);
        break;
      }
      case 9: {  // a path of up to 1024 characters, in place
        static char path[1025];
        const size_t n = in.bytes(path, in.u16() % 1025, 0);
        path[n] = 0;
        const std::string before(path);
        std::memset(path + before.size() + 1, 0x77, sizeof path - before.size() - 1);
        baseName(path);
        FUZZ_CHECK(std::string(path) == referenceBaseName(before));
        for (size_t i = before.size() + 1; i < sizeof path; ++i) FUZZ_CHECK(path[i] == 0x77);
        break;
      }
      case 10: {
        char source[400];
        const size_t n = in.bytes(source, in.u16() % 400, 'z');
        source[n < sizeof source ? n : sizeof source - 1] = 0;
        const std::string before(source);
        arm(a);
        setPString(a.s, source);
        checkGuards(a);
        FUZZ_CHECK(text(a.s) == before.substr(0, 255));
        break;
      }
    }
  }
  return 0;
}
