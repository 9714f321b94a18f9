#include "support/paths.h"

#include <gtest/gtest.h>

#include <string>

// Windows-1252 and UTF-8 both ways: letters, the 0x80..0x9F block, the
// unassigned bytes; and what has no Windows-1252 form is refused.
TEST(Paths, Cp1252AndUtf8BothWays) {
  const struct {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"Sammlung", "Sammlung"},
      {"\xC4rger \xDF", "\xC3\x84rger \xC3\x9F"},            // Ärger ß
      {"\x80 \x8A \x9F", "\xE2\x82\xAC \xC5\xA0 \xC5\xB8"},  // € Š Ÿ
      {"\x81\x9D", "\xC2\x81\xC2\x9D"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char out[64];
    ASSERT_TRUE(cp1252ToUtf8(c.cp1252, out, sizeof out)) << c.utf8;
    EXPECT_EQ(std::string(out), c.utf8);
    ASSERT_TRUE(utf8ToCp1252(c.utf8, out, sizeof out)) << c.utf8;
    EXPECT_EQ(std::string(out), c.cp1252);
  }
  for (const char* foreign :
       {"\xD0\x96", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3", "\xC0\x80", "\xE4"}) {
    char out[64];
    EXPECT_FALSE(utf8ToCp1252(foreign, out, sizeof out)) << foreign;  // Ж, 中, an emoji, broken
  }
  char small[4];
  EXPECT_FALSE(cp1252ToUtf8("\xC4\xC4", small, sizeof small));  // 4 bytes and the end
  EXPECT_TRUE(cp1252ToUtf8("\xC4", small, sizeof small));
}

// A path in a message: what Windows-1252 has stays, the rest shows as "?".
TEST(Paths, PathAsMessageText) {
  char out[64];
  utf8ToText("C:\\Users\\\xD0\x96\xE4\xB8\xAD\\\xC3\x84pfel.col", out, sizeof out);
  EXPECT_STREQ(out, "C:\\Users\\??\\\xC4pfel.col");
  char small[4];
  utf8ToText("abcdef", small, sizeof small);
  EXPECT_STREQ(small, "abc");
  pathToText("/tmp/\xC3\x84", out, sizeof out);  // natively paths are bytes as they are
  EXPECT_STREQ(out, kPathsAreUtf8 ? "/tmp/\xC4" : "/tmp/\xC3\x84");
}
