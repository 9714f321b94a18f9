// The table of colour-table formats: which reader a file goes to, and the
// open-file dialog's filter that offers the formats.
#include "colour/palette_format.h"

#include <cstring>

#include "colour/image_decode.h"
#include "colour/palette_readers.h"
#include "support/string_table.h"

namespace {
bool startsWith(const uint8_t* bytes, int32_t size, const char* text) {
  const size_t n = std::strlen(text);
  return bytes && size >= 0 && static_cast<size_t>(size) >= n && std::memcmp(bytes, text, n) == 0;
}

// The extension of path's file name with its dot, folded to lower case;
// "" when it has none or a long one.
void extensionOf(const char* path, char* extension, size_t capacity) {
  extension[0] = 0;
  if (!path) return;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  const char* dot = std::strrchr(name, '.');
  if (!dot || std::strlen(dot) >= capacity) return;
  size_t i = 0;
  for (; dot[i]; ++i) extension[i] = (dot[i] >= 'A' && dot[i] <= 'Z') ? dot[i] + 32 : dot[i];
  extension[i] = 0;
}

bool hasExtension(const PaletteFormatRow& row, const char* extension) {
  const size_t n = std::strlen(extension);
  if (n == 0) return false;
  for (const char* p = row.extensions; p;
       p = std::strchr(p, ';') ? std::strchr(p, ';') + 1 : nullptr)
    if (std::strncmp(p, extension, n) == 0 && (p[n] == 0 || p[n] == ';')) return true;
  return false;
}

// Lines of printable characters: a script, a note, a list of some other
// program, but no colours of a raw table (which hold control bytes almost
// always, and no line ends between light colours).
bool isText(const uint8_t* bytes, int32_t size) {
  bool lineEnd = false;
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t c = bytes[i];
    if (c == '\n' || c == '\r')
      lineEnd = true;
    else if ((c < 0x20 && c != '\t') || c == 0x7F)
      return false;
  }
  return lineEnd;
}

constexpr int32_t kActSize = 768;
constexpr int32_t kCountedActSize = 772;

// The two sizes an .act is written in, and the files too short for a colour,
// which give an empty table.
bool isActSize(const uint8_t*, int32_t size) {
  return size == kActSize || size == kCountedActSize || size < 3;
}
// An .act of another size is read raw only when it holds no text.
bool isBinary(const uint8_t* bytes, int32_t size) { return !isText(bytes, size); }
bool isGpl(const uint8_t* bytes, int32_t size) {
  return startsWith(bytes, size, "GIMP Palette") ||
         startsWith(bytes, size, "\xEF\xBB\xBFGIMP Palette");
}
bool isRiffPalette(const uint8_t* bytes, int32_t size) {
  return startsWith(bytes, size, "RIFF") && size >= 12 && std::memcmp(bytes + 8, "PAL ", 4) == 0;
}
bool isJasc(const uint8_t* bytes, int32_t size) {
  return startsWith(bytes, size, "JASC-PAL") || startsWith(bytes, size, "\xEF\xBB\xBFJASC-PAL");
}
// Raw triples hold no text either: a note of the right length is no palette.
bool isRawTriples(const uint8_t* bytes, int32_t size) {
  return size >= 3 && size <= kActSize && size % 3 == 0 && !isText(bytes, size);
}
bool isAse(const uint8_t* bytes, int32_t size) { return startsWith(bytes, size, "ASEF"); }
// Version 1 or 2 in the first big-endian word.
bool isAco(const uint8_t* bytes, int32_t size) {
  return bytes && size >= 4 && bytes[0] == 0 && (bytes[1] == 1 || bytes[1] == 2);
}
}  // namespace

const PaletteFormatRow kPaletteFormats[] = {
    {PaletteFormat::act, "raw colour table", ".act", isActSize, PaletteMatch::named, readActColors,
     STR_COLOR_TABLE_FILE},
    {PaletteFormat::act, "raw colour table", ".act", isBinary, PaletteMatch::lastResort,
     readActColors, 0},
    {PaletteFormat::gpl, "GIMP palette", ".gpl", isGpl, PaletteMatch::signature, readGplColors,
     STR_FILTER_GPL},
    {PaletteFormat::riff, "RIFF palette", ".pal", isRiffPalette, PaletteMatch::signature,
     readRiffColors, STR_FILTER_PAL},
    {PaletteFormat::jasc, "JASC palette", ".pal", isJasc, PaletteMatch::signature, readJascColors,
     0},
    {PaletteFormat::rawRgb, "raw RGB palette", ".pal", isRawTriples, PaletteMatch::lastResort,
     readRawRgbColors, 0},
    {PaletteFormat::hex, "hex colour list", ".hex;.txt", looksLikeHexList, PaletteMatch::signature,
     readHexColors, STR_FILTER_HEX},
    {PaletteFormat::paintNet, "paint.net palette", ".txt", looksLikePaintNetList,
     PaletteMatch::named, readPaintNetColors, STR_FILTER_TXT},
    {PaletteFormat::ase, "swatch exchange file", ".ase", isAse, PaletteMatch::signature,
     readAseColors, STR_FILTER_ASE},
    {PaletteFormat::aco, "swatch file", ".aco", isAco, PaletteMatch::named, readAcoColors,
     STR_FILTER_ACO},
    {PaletteFormat::kpl, "Krita palette", ".kpl", looksLikeKpl, PaletteMatch::signature,
     readKplColors, STR_FILTER_KPL},
    {PaletteFormat::image, "palette image", ".png;.bmp", looksLikeImage, PaletteMatch::signature,
     readImageColors, STR_FILTER_IMAGE},
};
const int kPaletteFormatCount = sizeof kPaletteFormats / sizeof kPaletteFormats[0];

const PaletteFormatRow* choosePaletteFormat(const char* path, const uint8_t* bytes, int32_t size) {
  char extension[8];
  extensionOf(path, extension, sizeof extension);
  const auto passes = [&](const PaletteFormatRow& row) {
    return !row.content || row.content(bytes, size);
  };
  for (const PaletteFormatRow& row : kPaletteFormats)
    if (row.match != PaletteMatch::lastResort && hasExtension(row, extension) && passes(row))
      return &row;
  for (const PaletteFormatRow& row : kPaletteFormats)
    if (row.match == PaletteMatch::signature && row.content && row.content(bytes, size))
      return &row;
  for (const PaletteFormatRow& row : kPaletteFormats)
    if (row.match == PaletteMatch::lastResort && hasExtension(row, extension) && passes(row))
      return &row;
  return nullptr;
}

bool colourTableFilter(char* filter, int capacity) {
  // All supported files first (its pattern names those of all the others),
  // then one entry per description, its pattern the extensions of its rows.
  int at = 0;
  auto add = [&](const char* text) {
    const size_t n = std::strlen(text);
    if (at + static_cast<int>(n) + 2 > capacity) return false;
    std::memcpy(filter + at, text, n + 1);
    at += static_cast<int>(n) + 1;
    return true;
  };
  // The pattern of rows [first, last): each extension once, as "*.ext;*.ext".
  auto pattern = [](int first, int last, char* out, size_t room) {
    char seen[256] = ";";  // the pattern so far between semicolons
    out[0] = 0;
    for (int r = first; r < last; ++r) {
      for (const char* p = kPaletteFormats[r].extensions; *p; p += std::strcspn(p, ";") + 1) {
        const size_t n = std::strcspn(p, ";");
        char one[20];
        if (n + 4 > sizeof one) return false;
        std::memcpy(one, ";*", 2);
        std::memcpy(one + 2, p, n);
        std::memcpy(one + 2 + n, ";", 2);
        if (!std::strstr(seen, one)) {
          if (std::strlen(seen) + n + 3 > sizeof seen || std::strlen(out) + n + 3 > room)
            return false;
          std::strcat(seen, one + 1);
          size_t at = std::strlen(out);
          if (at) out[at++] = ';';
          std::memcpy(out + at, one + 1, n + 1);  // "*" and the extension
          out[at + n + 1] = 0;
        }
        if (!p[n]) break;
      }
    }
    return true;
  };
  char patterns[256];
  if (capacity < 1 || !pattern(0, kPaletteFormatCount, patterns, sizeof patterns) ||
      !add(loadText(STR_FILTER_ALL)) || !add(patterns))
    return false;
  for (int r = 0; r < kPaletteFormatCount; ++r) {
    if (!kPaletteFormats[r].filterText) continue;
    int last = r + 1;
    while (last < kPaletteFormatCount && !kPaletteFormats[last].filterText) ++last;
    if (!pattern(r, last, patterns, sizeof patterns) ||
        !add(loadText(kPaletteFormats[r].filterText)) || !add(patterns))
      return false;
  }
  filter[at] = 0;
  return true;
}
