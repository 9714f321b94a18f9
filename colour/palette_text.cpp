// The text colour tables: GIMP ".gpl", JASC ".pal", ".hex" lists (GIMP's
// text export among them) and paint.net ".txt" lists. All four are lines (ended by LF, CR LF or CR,
// a UTF-8 byte-order mark allowed in front), read one at a time with the spaces and tabs around
// them cut off; the first line that is neither a colour nor something the format allows ends the
// table.
#include <cstring>

#include "colour/colour_table.h"
#include "colour/palette_readers.h"

namespace {

struct Text {
  const uint8_t* at;
  const uint8_t* end;
};

struct Line {
  const uint8_t* begin;
  const uint8_t* end;
  int32_t length() const { return static_cast<int32_t>(end - begin); }
  bool is(const char* text) const {
    const size_t n = std::strlen(text);
    return static_cast<size_t>(length()) == n && std::memcmp(begin, text, n) == 0;
  }
  bool startsWith(const char* text) const {
    const size_t n = std::strlen(text);
    return static_cast<size_t>(length()) >= n && std::memcmp(begin, text, n) == 0;
  }
};

bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isHexDigit(uint8_t c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

Text textOf(const uint8_t* bytes, int32_t size) {
  Text text{bytes, bytes ? bytes + (size > 0 ? size : 0) : bytes};
  if (text.end - text.at >= 3 && text.at[0] == 0xEF && text.at[1] == 0xBB && text.at[2] == 0xBF)
    text.at += 3;
  return text;
}

// The next line, trimmed; false at the end of the text.
bool nextLine(Text& text, Line& line) {
  if (!text.at || text.at >= text.end) return false;
  const uint8_t* p = text.at;
  while (p < text.end && *p != '\n' && *p != '\r') ++p;
  line.begin = text.at;
  line.end = p;
  if (p < text.end && *p == '\r') ++p;
  if (p < text.end && *p == '\n') ++p;
  text.at = p;
  while (line.begin < line.end && isBlank(*line.begin)) ++line.begin;
  while (line.end > line.begin && isBlank(line.end[-1])) --line.end;
  return true;
}

// A decimal number 0..max at p, then a blank or the end of the line.
bool readNumber(const uint8_t*& p, const uint8_t* end, int32_t max, int32_t& value) {
  while (p < end && isBlank(*p)) ++p;
  const uint8_t* start = p;
  value = 0;
  while (p < end && isDigit(*p)) {
    value = value * 10 + (*p - '0');
    if (value > max) return false;
    ++p;
  }
  return p > start && (p == end || isBlank(*p));
}

// "R G B" at the start of a line, each 0..255; what follows a blank (a
// name, an alpha) is not read.
bool readDecimalColor(const Line& line, uint8_t* rgb) {
  const uint8_t* p = line.begin;
  uint8_t read[3];
  for (uint8_t& component : read) {
    int32_t value;
    if (!readNumber(p, line.end, 255, value)) return false;
    component = static_cast<uint8_t>(value);
  }
  std::memcpy(rgb, read, 3);  // a row that breaks off leaves nothing behind
  return true;
}

// Exactly 6 hex digits RRGGBB, or 8 digits AARRGGBB when alpha is allowed.
bool readHexColor(const Line& line, bool alphaFirst, uint8_t* rgb) {
  const int32_t n = line.length();
  if (n != 6 && !(alphaFirst && n == 8)) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!isHexDigit(line.begin[i])) return false;
  const uint8_t* digits = line.begin + (n == 8 ? 2 : 0);
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<uint8_t>(16 * hexDigitValue(static_cast<char>(digits[2 * c])) +
                                  hexDigitValue(static_cast<char>(digits[2 * c + 1])));
  return true;
}

// Rows up to `wanted` colours: lines that `skipped` accepts are passed over,
// the first line that `row` does not read ends the table. Rows behind the
// 255th are counted, not kept.
int32_t readRows(Text& text, int32_t wanted, bool (*skipped)(const Line&),
                 bool (*row)(const Line&, uint8_t*), uint8_t* colors) {
  Line line;
  int32_t count = 0;
  while (count < wanted && nextLine(text, line)) {
    if (line.length() == 0 || skipped(line)) continue;
    uint8_t rgb[3];
    if (!row(line, rgb)) break;
    keepColor(colors, count, rgb);
    ++count;
  }
  return count;
}

constexpr int32_t kAnyNumber = 1 << 30;

bool nothingSkipped(const Line&) { return false; }

}  // namespace

int32_t readGplColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Text text = textOf(bytes, size);
  Line line;
  if (!nextLine(text, line) || !line.is("GIMP Palette")) return 0;
  const auto header = [](const Line& l) {
    // "Channels: RGBA" rows have an alpha behind the blue, which is not read.
    return l.begin[0] == '#' || l.startsWith("Name:") || l.startsWith("Columns:") ||
           l.startsWith("Channels:");
  };
  return readRows(text, kAnyNumber, header, readDecimalColor, colors);
}

int32_t readJascColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Text text = textOf(bytes, size);
  Line line;
  if (!nextLine(text, line) || !line.is("JASC-PAL")) return 0;
  if (!nextLine(text, line) || !line.is("0100")) return 0;
  int32_t declared;
  if (!nextLine(text, line)) return 0;
  const uint8_t* p = line.begin;
  if (!readNumber(p, line.end, 65535, declared) || p != line.end) return 0;
  return readRows(text, declared, nothingSkipped, readDecimalColor, colors);
}

int32_t readHexColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Text text = textOf(bytes, size);
  const auto row = [](const Line& l, uint8_t* rgb) {
    Line digits = l;
    if (*digits.begin == '#') ++digits.begin;
    return readHexColor(digits, false, rgb);
  };
  return readRows(text, kAnyNumber, nothingSkipped, row, colors);
}

int32_t readPaintNetColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Text text = textOf(bytes, size);
  const auto comment = [](const Line& l) { return l.begin[0] == ';'; };
  const auto row = [](const Line& l, uint8_t* rgb) { return readHexColor(l, true, rgb); };
  return readRows(text, kAnyNumber, comment, row, colors);
}

namespace {
// The first line that is not empty.
bool firstLine(const uint8_t* bytes, int32_t size, Line& line) {
  Text text = textOf(bytes, size);
  while (nextLine(text, line))
    if (line.length() > 0) return true;
  return false;
}
}  // namespace

bool looksLikeHexList(const uint8_t* bytes, int32_t size) {
  Line line;
  if (!firstLine(bytes, size, line)) return false;
  if (*line.begin == '#') ++line.begin;
  uint8_t rgb[3];
  return readHexColor(line, false, rgb);
}

bool looksLikePaintNetList(const uint8_t* bytes, int32_t size) {
  Line line;
  if (!firstLine(bytes, size, line)) return false;
  uint8_t rgb[3];
  return *line.begin == ';' || (line.length() == 8 && readHexColor(line, true, rgb));
}
