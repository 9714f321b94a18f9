/*
 * Checks the length-prefixed strings and the string table against fixed expectations. The helpers
 * carry std::string values into such strings and back, so that results compare as ordinary text.
 * The cases lean on the edges: empty strings, cuts at a maximum or at 255 characters, bytes above
 * 0x7F, and buffers whose last byte matters. The string table test depends on the order of its
 * calls, since loaded texts share a buffer.
 */
#include "support/pstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/string_table.h"

namespace {
// Takes the length from byte 0 and not from a terminator, so a wrong length byte shows up in the
// comparison.
std::string text(const uint8_t* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
void set(uint8_t* s, const std::string& t) { setPString(s, t.c_str()); }
}  // namespace

TEST(PString, ConversionsInPlaceAreInverse) {
  // The empty string comes first: its length byte and its terminator are both 0, so neither
  // conversion may change it.
  uint8_t s[256] = {0};
  toTerminated(s);
  EXPECT_EQ(s[0], 0);
  fromTerminated(s);
  EXPECT_EQ(s[0], 0);

  set(s, "Muster");
  toTerminated(s);
  EXPECT_STREQ(reinterpret_cast<char*>(s), "Muster");
  fromTerminated(s);
  EXPECT_EQ(text(s), "Muster");
  EXPECT_EQ(s[0], 6);
}

TEST(PString, CompareIsBytewiseAndKeepsCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Muster", "muster", -1},
      {"Muster 2", "Muster 10", 1},
      {"gleich", "gleich", 0},
      {"B", "a", -1},
      {"Z", "\xE4", -1},
      {"abc", "abcd", -1},
      {"", "", 0},
  };
  // The first differing byte decides before the length does: '2' is above '1', so "Muster 2" comes
  // after "Muster 10". The 0xE4 case would turn round if bytes were compared as signed.
  for (const Case& c : cases) {
    uint8_t a[256], b[256];
    set(a, c.a);
    set(b, c.b);
    EXPECT_EQ(comparePString(a, b), c.expected) << c.a << " / " << c.b;
    // Swapped arguments have to give the opposite sign.
    EXPECT_EQ(comparePString(b, a), -c.expected);
  }
}

TEST(PString, CopyMaxAppendNumber) {
  uint8_t source[256], dest[256];
  set(source, std::string(40, 'x'));
  copyPStringMax(dest, source, 31);
  EXPECT_EQ(text(dest), std::string(31, 'x'));
  set(source, "kurz!");
  copyPStringMax(dest, source, 31);
  EXPECT_EQ(text(dest), "kurz!");

  uint8_t number[16];
  setPString(dest, loadText(STR_FILL_WITH));
  numberToPString(12, number);
  appendPString(dest, number);
  EXPECT_EQ(text(dest), "F\xFCllen mit 12");
  // Eleven characters of the loaded text, its final space included, and two digits.
  EXPECT_EQ(dest[0], 13);

  numberToPString(1000, number);
  EXPECT_EQ(text(number), "1000");
  numberToPString(-7, number);
  EXPECT_EQ(text(number), "-7");

  // A sum past 255 characters is cut at 255.
  set(dest, std::string(200, 'a'));
  set(source, std::string(100, 'b'));
  appendPString(dest, source);
  EXPECT_EQ(dest[0], 255);
  EXPECT_EQ(text(dest), std::string(200, 'a') + std::string(55, 'b'));
}

TEST(PString, AppendCharsStoresATerminator) {
  uint8_t dest[256];
  // The filler is not zero, so the 0 expected at index 255 can only come from appendChars. With
  // 254 characters it falls on the last byte of the array.
  std::memset(dest, 0x55, sizeof dest);
  dest[0] = 0;
  const std::string long254(254, 'q');
  appendChars(dest, long254.c_str(), 254);
  EXPECT_EQ(dest[0], 254);
  EXPECT_EQ(dest[255], 0);
  EXPECT_EQ(text(dest), long254);
}

TEST(PString, BaseName) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"Sammlung.col", "Sammlung"}, {"C:\\Farben\\Web.act", "Web"},
      {"a.b.col", "a.b"},           {".col", ".col"},
      {"Datei", "Datei"},           {"C:\\Ordner\\Datei", "C:\\Ordner\\Datei"},
  };
  for (const Case& c : cases) {
    char path[64];
    std::strcpy(path, c.path);
    baseName(path);
    EXPECT_STREQ(path, c.expected) << c.path;
  }
}

TEST(StringTable, TextsAndTheTwoBuffers) {
  EXPECT_STREQ(stringTableText(3), "-----------------------");
  EXPECT_EQ(std::strlen(stringTableText(3)), 23u);
  EXPECT_STREQ(stringTableText(5), "F\xFCllen mit ");
  EXPECT_EQ(stringTableText(18), nullptr);
  EXPECT_STREQ(stringTableText(25), "Sollen die \xC4nderungen an \"%s\" gespeichert werden?");
  // In 1 to 32, id 18 has to be the one without a text.
  for (int id = 1; id <= 32; ++id) EXPECT_EQ(stringTableText(id) == nullptr, id == 18) << id;

  // Both pointers are kept across the next loadText: the first must then show the new text, while
  // the one from loadText2 must still show its own.
  const char* first = loadText(STR_ERROR_CAPTION);
  const char* caption = loadText2(STR_CONFIRM_CAPTION);
  EXPECT_STREQ(first, "FEHLER");
  loadText(STR_COLLECTION);
  EXPECT_STREQ(first, "Sammlung");  // the same buffer, overwritten
  EXPECT_STREQ(caption, "BEST\xC4TIGUNG");
}
