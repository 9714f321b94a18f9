/*
 * Converts names and paths between Windows-1252 and UTF-8 in buffers of the caller. The two strict
 * converters refuse what they cannot represent or fit, and kPathsAreUtf8 decides whether the name
 * functions use them or copy the bytes. Text for messages takes the lenient way instead:
 * utf8ToText feeds the strict converter one character at a time and replaces what it refuses.
 */
#include "support/paths.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// Windows-1252 0x80..0x9F; the five unassigned bytes stand for the C1
// controls of the same value, as the system's conversion takes them.
const uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool copyText(const char* text, char* out, int capacity) {
  const size_t n = std::strlen(text);
  // n leaves out the terminator, so a text as long as the capacity no longer fits.
  if (capacity <= 0 || n >= static_cast<size_t>(capacity)) return false;
  std::memcpy(out, text, n + 1);
  return true;
}
}  // namespace

// The terminator runs through the loop like a character, so it is covered by the capacity check
// too. 0xC4 becomes C3 84: the upper bits 3 go into the lead byte, the lower six bits 4 into the
// next. After false, out can hold a converted beginning without a terminator.
bool cp1252ToUtf8(const char* text, char* out, int capacity) {
  int at = 0;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text);; ++p) {
    uint32_t c = *p;
    if (c >= 0x80 && c < 0xA0) c = kHigh[c - 0x80];
    uint8_t bytes[3];
    int n;
    if (c < 0x80) {
      bytes[0] = static_cast<uint8_t>(c);
      n = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<uint8_t>(0xC0 | c >> 6);
      bytes[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      n = 2;
    } else {
      bytes[0] = static_cast<uint8_t>(0xE0 | c >> 12);
      bytes[1] = static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F));
      bytes[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      n = 3;
    }
    if (at + n > capacity) return false;
    std::memcpy(out + at, bytes, static_cast<size_t>(n));
    at += n;
    if (c == 0) return true;
  }
}

bool utf8ToCp1252(const char* text, char* out, int capacity) {
  int at = 0;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text);;) {
    uint32_t c = *p++;
    // Counts the continuation bytes the lead byte announces; a continuation byte in the lead
    // position gives -1 as well.
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
    if (more < 0) return false;  // a character beyond U+FFFF has no Windows-1252 form either
    if (more > 0) c &= more == 1 ? 0x1F : 0x0F;
    for (int i = 0; i < more; ++i, ++p) {
      // A terminator fails this test too, so a text that breaks off inside a character is never
      // read past its end.
      if ((*p & 0xC0) != 0x80) return false;
      c = c << 6 | (*p & 0x3F);
    }
    // Without this, C0 80 would decode to 0 and pass for the end of the text.
    if ((more == 1 && c < 0x80) || (more == 2 && c < 0x800)) return false;  // overlong
    int byte = -1;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) byte = static_cast<int>(c);
    // The position in the table gives the byte: 0x20AC is found at 0 and becomes 0x80.
    for (int i = 0; i < 32 && byte < 0; ++i)
      if (kHigh[i] == c) byte = 0x80 + i;
    if (byte < 0 || at >= capacity) return false;
    out[at++] = static_cast<char>(byte);
    if (c == 0) return true;
  }
}

bool nameToPath(const char* name, char* out, int capacity) {
  return kPathsAreUtf8 ? cp1252ToUtf8(name, out, capacity) : copyText(name, out, capacity);
}

bool nameFromPath(const char* name, char* out, int capacity) {
  return kPathsAreUtf8 ? utf8ToCp1252(name, out, capacity) : copyText(name, out, capacity);
}

void pathToText(const char* path, char* out, int capacity) {
  if (kPathsAreUtf8)
    utf8ToText(path, out, capacity);
  else if (capacity > 0)
    std::snprintf(out, static_cast<size_t>(capacity), "%s", path);
}

void utf8ToText(const char* text, char* out, int capacity) {
  if (capacity <= 0) return;
  // One character at a time: its UTF-8 bytes, converted on their own.
  int at = 0;
  for (const char* p = text; *p && at < capacity - 1;) {
    int length = 1;
    while (p[length] && (static_cast<uint8_t>(p[length]) & 0xC0) == 0x80 && length < 4) ++length;
    char one[5] = {};
    std::memcpy(one, p, static_cast<size_t>(length));
    char converted[2];
    out[at++] = utf8ToCp1252(one, converted, sizeof converted) ? converted[0] : '?';
    p += length;
  }
  out[at] = 0;
}
