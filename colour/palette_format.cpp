// Which reader a colour-table file goes to, and the open-file dialog's filter
// that offers the formats.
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

PaletteFormat formatByContent(const uint8_t* bytes, int32_t size, PaletteFormat otherwise) {
  if (startsWith(bytes, size, "RIFF")) return PaletteFormat::Riff;
  if (startsWith(bytes, size, "JASC-PAL")) return PaletteFormat::Jasc;
  if (startsWith(bytes, size, "GIMP Palette") ||
      startsWith(bytes, size, "\xEF\xBB\xBFGIMP Palette"))
    return PaletteFormat::Gpl;
  if (looksLikeImage(bytes, size)) return PaletteFormat::Image;
  return otherwise;
}

// The filter entries after the .act one, in the order the dialog lists them.
const int kFormatEntries[] = {STR_FILTER_GPL, STR_FILTER_PAL, STR_FILTER_HEX, STR_FILTER_TXT,
                              STR_FILTER_IMAGE};
}  // namespace

PaletteFormat choosePaletteFormat(const char* path, const uint8_t* bytes, int32_t size) {
  char extension[8];
  extensionOf(path, extension, sizeof extension);
  // An .act is read raw whatever its bytes look like, as it always was.
  if (std::strcmp(extension, ".act") == 0) return PaletteFormat::Act;
  if (std::strcmp(extension, ".gpl") == 0) return PaletteFormat::Gpl;
  if (std::strcmp(extension, ".pal") == 0)
    return startsWith(bytes, size, "RIFF") ? PaletteFormat::Riff : PaletteFormat::Jasc;
  if (std::strcmp(extension, ".hex") == 0) return PaletteFormat::Hex;
  if (std::strcmp(extension, ".txt") == 0) return PaletteFormat::PaintNet;
  if (std::strcmp(extension, ".png") == 0 || std::strcmp(extension, ".bmp") == 0)
    return PaletteFormat::Image;
  return formatByContent(bytes, size, PaletteFormat::Act);
}

int32_t readPaletteColors(PaletteFormat format, const uint8_t* bytes, int32_t size,
                          uint8_t* colors) {
  switch (format) {
    case PaletteFormat::Act:
      return readActColors(bytes, size, colors);
    case PaletteFormat::Gpl:
      return readGplColors(bytes, size, colors);
    case PaletteFormat::Jasc:
      return readJascColors(bytes, size, colors);
    case PaletteFormat::Riff:
      return readRiffColors(bytes, size, colors);
    case PaletteFormat::Hex:
      return readHexColors(bytes, size, colors);
    case PaletteFormat::PaintNet:
      return readPaintNetColors(bytes, size, colors);
    case PaletteFormat::Image:
      return readImageColors(bytes, size, colors);
  }
  return 0;
}

bool colourTableFilter(char* filter, int capacity) {
  // All supported files first (its pattern names those of all the others),
  // then the .act entry of strings 19 and 20, then one entry per format, each
  // a string "description|pattern".
  int at = 0;
  auto add = [&](const char* text) {
    const size_t n = std::strlen(text);
    if (at + static_cast<int>(n) + 2 > capacity) return false;
    std::memcpy(filter + at, text, n + 1);
    at += static_cast<int>(n) + 1;
    return true;
  };
  auto addEntry = [&](int id) {
    char entry[256];
    std::strncpy(entry, loadText(id), sizeof entry - 1);
    entry[sizeof entry - 1] = 0;
    char* bar = std::strchr(entry, '|');
    if (!bar) return false;
    *bar = 0;
    return add(entry) && add(bar + 1);
  };
  if (capacity < 1 || !addEntry(STR_FILTER_ALL) || !add(loadText(STR_COLOR_TABLE_FILE)) ||
      !add(loadText(STR_COLOR_TABLE_PATTERN)))
    return false;
  for (int id : kFormatEntries)
    if (!addEntry(id)) return false;
  filter[at] = 0;
  return true;
}
