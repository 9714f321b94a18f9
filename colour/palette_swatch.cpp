// The swatch files of print-oriented editors, both big-endian: ".ase"
// (swatch exchange) and ".aco" (swatches). Their colour models are turned
// into sRGB by colour/swatch_colour.h.
#include <cstring>

#include "colour/palette_readers.h"
#include "colour/swatch_colour.h"

namespace {

struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  bool has(int64_t n) const { return n >= 0 && end - at >= n; }
  uint32_t u16() {
    const uint32_t v = static_cast<uint32_t>(at[0]) << 8 | at[1];
    at += 2;
    return v;
  }
  uint32_t u32() {
    const uint32_t v = u16() << 16;
    return v | u16();
  }
  double f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

Reader readerOf(const uint8_t* bytes, int32_t size) {
  return Reader{bytes, bytes ? bytes + (size > 0 ? size : 0) : bytes};
}

//--- .ase ---------------------------------------------------------------------

constexpr uint32_t kAseColourEntry = 0x0001;

// One colour entry's body: its name, the model, the values, the colour type
// (global, spot or normal: all are colours of the table alike). false for a
// model that is none of the four or a body too short for it.
bool aseColour(Reader body, uint8_t* rgb) {
  if (!body.has(2)) return false;
  const int64_t nameUnits = body.u16();  // UTF-16 units with the closing 0
  if (!body.has(2 * nameUnits + 4)) return false;
  body.at += 2 * nameUnits;
  char model[4];
  std::memcpy(model, body.at, 4);
  body.at += 4;
  const auto values = [&body](int n, double* v) {
    if (!body.has(4 * n)) return false;
    for (int i = 0; i < n; ++i) v[i] = body.f32();
    return true;
  };
  double v[4];
  if (std::memcmp(model, "RGB ", 4) == 0 && values(3, v)) {
    rgbFromUnit(v[0], v[1], v[2], rgb);
  } else if (std::memcmp(model, "CMYK", 4) == 0 && values(4, v)) {
    rgbFromCmyk(v[0], v[1], v[2], v[3], rgb);
  } else if (std::memcmp(model, "LAB ", 4) == 0 && values(3, v)) {
    // L as a fraction of 100, a and b as they are.
    rgbFromLabD50(100 * v[0], v[1], v[2], rgb);
  } else if (std::memcmp(model, "Gray", 4) == 0 && values(1, v)) {
    rgbFromUnit(v[0], v[0], v[0], rgb);
  } else {
    return false;
  }
  return true;
}

//--- .aco ---------------------------------------------------------------------

constexpr int32_t kAcoEntry = 10;  // a colour space and four 16-bit values

// One entry of either version. false for a colour space that names a colour
// by a catalogue (no values that could be turned into a colour).
bool acoColour(const uint8_t* entry, uint8_t* rgb) {
  Reader r{entry, entry + kAcoEntry};
  const uint32_t space = r.u16();
  const uint32_t w = r.u16(), x = r.u16(), y = r.u16(), z = r.u16();
  constexpr double kFull = 65535;
  switch (space) {
    case 0:  // RGB, each 0..65535
      rgbFromUnit(w / kFull, x / kFull, y / kFull, rgb);
      return true;
    case 1:  // HSB, the hue a turn over 0..65535
      rgbFromHsb(w / kFull, x / kFull, y / kFull, rgb);
      return true;
    case 2:  // CMYK, 0 is full ink
      rgbFromCmyk(1 - w / kFull, 1 - x / kFull, 1 - y / kFull, 1 - z / kFull, rgb);
      return true;
    case 7:  // Lab: L 0..10000, a and b signed hundredths
      rgbFromLabD50(w / 100.0, static_cast<int16_t>(x) / 100.0, static_cast<int16_t>(y) / 100.0,
                    rgb);
      return true;
    case 8:  // grey 0..10000, as ink: 0 is white
      rgbFromUnit(1 - w / 10000.0, 1 - w / 10000.0, 1 - w / 10000.0, rgb);
      return true;
    default:
      return false;
  }
}

// The section of `version` at r: its entries' colours. false when r holds no
// such section header; the colours of a section cut short are those before
// the cut.
bool acoSection(Reader& r, uint32_t version, uint8_t* colors, int32_t& found) {
  if (!r.has(4) || (static_cast<uint32_t>(r.at[0]) << 8 | r.at[1]) != version) return false;
  r.u16();
  const uint32_t count = r.u16();
  found = 0;
  for (uint32_t i = 0; i < count && r.has(kAcoEntry); ++i) {
    const uint8_t* entry = r.at;
    r.at += kAcoEntry;
    if (version == 2) {
      // The name: a 32-bit count of UTF-16 units with the closing 0.
      if (!r.has(4)) break;
      const int64_t units = r.u32();
      if (!r.has(2 * units)) break;
      r.at += 2 * units;
    }
    uint8_t rgb[3];
    if (!acoColour(entry, rgb)) continue;
    keepColor(colors, found, rgb);
    ++found;
  }
  return true;
}

}  // namespace

int32_t readAseColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Reader r = readerOf(bytes, size);
  if (!r.has(12) || std::memcmp(bytes, "ASEF", 4) != 0) return 0;
  r.at += 4;
  if (r.u16() != 1) return 0;  // the major version; the minor one is not looked at
  r.u16();
  const uint32_t blocks = r.u32();
  int32_t found = 0;
  // The file's end bounds the walk, whatever the block count claims.
  for (uint32_t i = 0; i < blocks && r.has(6); ++i) {
    const uint32_t type = r.u16();
    const int64_t length = r.u32();
    if (!r.has(length)) break;
    const Reader body{r.at, r.at + length};
    r.at += length;
    if (type != kAseColourEntry) continue;  // group starts and ends
    uint8_t rgb[3];
    if (!aseColour(body, rgb)) break;
    keepColor(colors, found, rgb);
    ++found;
  }
  return found;
}

int32_t readAcoColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Reader r = readerOf(bytes, size);
  int32_t found = 0;
  if (acoSection(r, 1, colors, found)) {
    // Version 2 behind version 1 holds the same colours again, with names;
    // a damaged one leaves those of version 1.
    Reader second = r;
    uint8_t named[kPaletteBytes];
    int32_t foundNamed = 0;
    if (acoSection(second, 2, named, foundNamed) && foundNamed >= found) {
      const int32_t kept = foundNamed < kMaxLoadedColors ? foundNamed : kMaxLoadedColors;
      std::memcpy(colors, named, 3 * static_cast<size_t>(kept));
      return foundNamed;
    }
    return found;
  }
  acoSection(r, 2, colors, found);
  return found;
}
