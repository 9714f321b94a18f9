/*
 * Works on strings with a length byte in front and converts them to and from terminated text
 * within the same storage. Bytes are shifted with memmove because source and target overlap in the
 * conversions. Functions that build a string store the length byte themselves, and the appending
 * ones cut at 255, the most that byte can hold.
 */
#include "support/pstring.h"

#include <cstdio>
#include <cstring>

#include "support/paths.h"

void toTerminated(uint8_t* s) {
  // Read first, because the shift overwrites byte 0 with the first character.
  const uint8_t length = s[0];
  std::memmove(s, s + 1, length);
  s[length] = 0;
}

void fromTerminated(uint8_t* s) {
  size_t length = std::strlen(reinterpret_cast<const char*>(s));
  if (length > 255) length = 255;
  std::memmove(s + 1, s, length);
  s[0] = static_cast<uint8_t>(length);
}

void copyPString(uint8_t* destination, const uint8_t* source) {
  std::memmove(destination, source, static_cast<size_t>(source[0]) + 1);
}

int comparePString(const uint8_t* a, const uint8_t* b) {
  const int la = a[0], lb = b[0];
  const int n = la < lb ? la : lb;
  for (int i = 1; i <= n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (la == lb) return 0;
  return la < lb ? -1 : 1;
}

void appendPString(uint8_t* destination, const uint8_t* source) {
  int length = destination[0];
  int add = source[0];
  // With 200 characters present and 100 to add, 55 are taken.
  if (length + add > 255) add = 255 - length;
  std::memmove(destination + 1 + length, source + 1, static_cast<size_t>(add));
  destination[0] = static_cast<uint8_t>(length + add);
}

void copyPStringMax(uint8_t* destination, const uint8_t* source, int max) {
  int n = source[0];
  if (n > max) n = max;
  if (n < 0) n = 0;
  // This also copies the source's length byte, which the next line replaces with the cut length.
  std::memmove(destination, source, static_cast<size_t>(n) + 1);
  destination[0] = static_cast<uint8_t>(n);
}

void numberToPString(int32_t value, uint8_t* destination) {
  // The longest value, -2147483648, takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  const size_t length = std::strlen(text);
  std::memcpy(destination + 1, text, length);
  destination[0] = static_cast<uint8_t>(length);
}

void appendChars(uint8_t* destination, const char* text, int count) {
  const int length = destination[0];
  if (length + count > 255) count = 255 - length;
  for (int i = 0; i < count; ++i) {
    destination[length + 1 + i] = static_cast<uint8_t>(text[i]);
    destination[0] = static_cast<uint8_t>(destination[0] + 1);
  }
  destination[length + count + 1] = 0;
}

// The last dot is searched down to index 1, so ".col" keeps its name. Without such a dot the path
// stays whole, folder included; "C:\Farben\Web.act" is first cut at the dot and then moved forward
// to "Web".
void baseName(char* path) {
  const int n = static_cast<int>(std::strlen(path));
  int p = -1;
  for (int i = n - 1; i >= 1; --i) {
    if (path[i] == '.') {
      p = i;
      break;
    }
  }
  if (p < 0) return;
  path[p] = 0;
  for (int q = p - 1; q >= 1; --q) {
    if (path[q] == '\\' || path[q] == kPathSeparator) {
      std::memmove(path, path + q + 1, std::strlen(path + q + 1) + 1);
      return;
    }
  }
}

void setPString(uint8_t* destination, const char* text) {
  size_t length = std::strlen(text);
  if (length > 255) length = 255;
  std::memmove(destination + 1, text, length);
  destination[0] = static_cast<uint8_t>(length);
}
