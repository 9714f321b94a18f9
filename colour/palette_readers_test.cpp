// The colour-table readers, through the loading of a file from the drop-down
// (the model port answers the open-file dialog) and directly on bytes.
#include "colour/palette_readers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "colour/colour_table_file.h"
#include "colour/palette_format.h"
#include "support/memory.h"
#include "support/string_table.h"
#include "tests/model/model_port.h"
#include "tests/temp_folder.h"
#include "ui/editor_state.h"

namespace {
using Rgb = std::array<int, 3>;
using Colours = std::vector<Rgb>;

std::string le32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// 16 colours with every component different, black and white among them.
Colours sixteen() {
  Colours c;
  for (int i = 0; i < 16; ++i)
    c.push_back({(i * 17) & 255, (255 - i * 13) & 255, (i * 71 + 5) & 255});
  c[3] = {0, 0, 0};
  c[9] = {255, 255, 255};
  return c;
}

std::string hex2(int v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}

std::string asAct(const Colours& c) {
  std::string s;
  for (const Rgb& rgb : c)
    for (int v : rgb) s += static_cast<char>(v);
  return s;
}
std::string asGpl(const Colours& c) {
  std::string s = "GIMP Palette\nName: Sechzehn\nColumns: 4\n#\n# made for the test\n";
  for (size_t i = 0; i < c.size(); ++i)
    s += std::to_string(c[i][0]) + "\t" + std::to_string(c[i][1]) + " " + std::to_string(c[i][2]) +
         "\tFarbe " + std::to_string(i) + "\n";
  return s;
}
std::string asJasc(const Colours& c) {
  std::string s = "JASC-PAL\r\n0100\r\n" + std::to_string(c.size()) + "\r\n";
  for (const Rgb& rgb : c)
    s += std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) +
         "\r\n";
  return s;
}
std::string asRiff(const Colours& c) {
  std::string data = std::string("\x00\x03", 2) + static_cast<char>(c.size()) + '\0';
  for (const Rgb& rgb : c)
    data += std::string{static_cast<char>(rgb[0]), static_cast<char>(rgb[1]),
                        static_cast<char>(rgb[2]), '\0'};
  std::string body = "PAL data" + le32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}
std::string asHex(const Colours& c) {
  std::string s;
  for (size_t i = 0; i < c.size(); ++i)
    s += std::string(i % 2 ? "#" : "") + hex2(c[i][0]) + hex2(c[i][1]) + hex2(c[i][2]) + "\n";
  return s;
}
std::string asPaintNet(const Colours& c) {
  std::string s = "; paint.net Palette File\n; Colors: 16\n";
  for (const Rgb& rgb : c) s += "FF" + hex2(rgb[0]) + hex2(rgb[1]) + hex2(rgb[2]) + "\n";
  return s;
}

std::string be16(uint32_t v) {
  return std::string{static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string le16(uint32_t v) { return le32(v).substr(0, 2); }
std::string beFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return be32(bits);
}
// A name as UTF-16 big-endian units with the closing 0.
std::string utf16(const std::string& ascii) {
  std::string s;
  for (char c : ascii) s += std::string{'\0', c};
  return s + std::string(2, '\0');
}

std::string asGimpText(const Colours& c) {
  std::string s;
  for (const Rgb& rgb : c) {
    char line[16];
    std::snprintf(line, sizeof line, "#%02x%02x%02x\n", rgb[0], rgb[1], rgb[2]);
    s += line;
  }
  return s;
}
std::string asRgbaGpl(const Colours& c) {
  std::string s = "GIMP Palette\nName: Mit Alpha\nChannels: RGBA\n#\n";
  for (const Rgb& rgb : c)
    s += std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) +
         " 128\tUntitled\n";
  return s;
}
// Swatch exchange: "ASEF", version 1.0, the block count, then blocks of a
// type, a length and the body; the colours in a group, as RGB floats.
std::string asAse(const Colours& c) {
  const auto block = [](uint32_t type, const std::string& body) {
    return be16(type) + be32(static_cast<uint32_t>(body.size())) + body;
  };
  std::string blocks = block(0xC001, be16(7) + utf16("Gruppe"));
  for (size_t i = 0; i < c.size(); ++i) {
    const std::string name = "Farbe " + std::to_string(i);
    std::string body = be16(static_cast<uint32_t>(name.size() + 1)) + utf16(name) + "RGB ";
    for (int v : c[i]) body += beFloat(static_cast<float>(v / 255.0));
    blocks += block(1, body + be16(static_cast<uint32_t>(i % 3)));  // global, spot, normal
  }
  blocks += block(0xC002, "");
  return "ASEF" + be16(1) + be16(0) + be32(static_cast<uint32_t>(c.size() + 2)) + blocks;
}
// Swatches: version 1, then version 2 with names; RGB as 16-bit values.
std::string asAco(const Colours& c, bool named) {
  const auto entries = [&c](uint32_t version) {
    std::string s = be16(version) + be16(static_cast<uint32_t>(c.size()));
    for (size_t i = 0; i < c.size(); ++i) {
      s += be16(0) + be16(c[i][0] * 257) + be16(c[i][1] * 257) + be16(c[i][2] * 257) + be16(0);
      if (version == 2) {
        const std::string name = "Farbe " + std::to_string(i);
        s += be32(static_cast<uint32_t>(name.size() + 1)) + utf16(name);
      }
    }
    return s;
  };
  return entries(1) + (named ? entries(2) : "");
}
// A zip of stored and deflated members, with its central directory.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out, directory;
  for (const auto& [name, data] : members) {
    std::string packed(compressBound(static_cast<uLong>(data.size())) + 16, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    const uint32_t crc =
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    const std::string sizes = le32(crc) + le32(static_cast<uint32_t>(packed.size())) +
                              le32(static_cast<uint32_t>(data.size())) +
                              le16(static_cast<uint32_t>(name.size()));
    directory += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(8) + le32(0) + sizes +
                 le16(0) + le16(0) + le16(0) + le16(0) + le32(0) +
                 le32(static_cast<uint32_t>(out.size())) + name;
    out +=
        le32(0x04034b50) + le16(20) + le16(0) + le16(8) + le32(0) + sizes + le16(0) + name + packed;
  }
  const uint32_t count = static_cast<uint32_t>(members.size());
  return out + directory + le32(0x06054b50) + le16(0) + le16(0) + le16(count) + le16(count) +
         le32(static_cast<uint32_t>(directory.size())) + le32(static_cast<uint32_t>(out.size())) +
         le16(0);
}
std::string colorsetXml(const std::vector<std::string>& colourElements) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Colorset version=\"1.0\" columns=\"4\" name=\"Sechzehn\" readonly=\"false\">\n";
  for (size_t i = 0; i < colourElements.size(); ++i)
    xml += " <ColorSetEntry name=\"Farbe " + std::to_string(i) + "\" id=\"" + std::to_string(i) +
           "\" spot=\"false\" bitdepth=\"U8\">\n  " + colourElements[i] +
           "\n  <Position row=\"0\" column=\"" + std::to_string(i) + "\"/>\n </ColorSetEntry>\n";
  return xml + "</Colorset>\n";
}
std::string asKpl(const Colours& c) {
  std::vector<std::string> elements;
  for (const Rgb& rgb : c) {
    char e[160];
    std::snprintf(e, sizeof e,
                  "<RGB space=\"sRGB-elle-V2-srgbtrc.icc\" r=\"%.6f\" g=\"%.6f\" b=\"%.6f\"/>",
                  rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
    elements.push_back(e);
  }
  return zipOf({{"mimetype", "krita/x-colorset"}, {"colorset.xml", colorsetXml(elements)}});
}
// An RLE8 BMP of the colours as a 4 x 4 image, bottom-up: per row a run of
// the first pixel, then the other three in an absolute run (padded).
std::string asRleBmp(const Colours& c) {
  std::string palette, pixels;
  for (const Rgb& rgb : c)
    palette += std::string{static_cast<char>(rgb[2]), static_cast<char>(rgb[1]),
                           static_cast<char>(rgb[0]), '\0'};
  for (int y = 3; y >= 0; --y)
    pixels += std::string{1,
                          static_cast<char>(4 * y),
                          0,
                          3,
                          static_cast<char>(4 * y + 1),
                          static_cast<char>(4 * y + 2),
                          static_cast<char>(4 * y + 3),
                          0,
                          0,
                          0};
  pixels += std::string{0, 1};
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
  const std::string info = le32(40) + le32(4) + le32(4) + le16(1) + le16(8) + le32(1) +
                           le32(static_cast<uint32_t>(pixels.size())) + le32(2835) + le32(2835) +
                           le32(16) + le32(0);
  return "BM" + le32(offset + static_cast<uint32_t>(pixels.size())) + le32(0) + le32(offset) +
         info + palette + pixels;
}

// ImageMagick writes the palette images: 4 x 4 pixels in reading order, and
// a second row of repeats that must not count again.
bool writeImage(const TempFolder& folder, const Colours& c, const std::string& name) {
  std::string raw = asAct(c) + asAct(c);
  const std::string rawPath = folder.file("pixels.rgb");
  if (!writeWholeFile(rawPath, raw)) return false;
  const std::string command =
      "convert -size 4x8 -depth 8 rgb:" + rawPath + " " +
      (name.size() > 4 && name.substr(name.size() - 4) == ".bmp" ? "BMP3:" : "PNG24:") +
      folder.file(name) + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

struct LoadResult {
  std::optional<Colours> colours;  // none: no table was added
  std::string name;                // item 0 of the drop-down
  std::vector<std::string> boxes;
};

struct Loader {
  TempFolder folder;
  ModelPort port;
  EditorState state{};
  Loader() {
    initEditorState(state);
    fillColorTableCombo(port);
  }
  ~Loader() { releaseEditorState(state); }

  LoadResult load(const std::string& name, const std::optional<std::string>& bytes = {}) {
    if (bytes) {
      EXPECT_TRUE(writeWholeFile(folder.file(name), *bytes));
    }
    return loadPath(folder.file(name));
  }
  LoadResult loadPath(const std::string& path) {
    const ColorTable* before = state.colorTables;
    const size_t boxesBefore = port.boxes.size();
    port.colorTableFiles.push_back(path);
    loadColorTableFile(port, state);
    LoadResult r;
    for (size_t i = boxesBefore; i < port.boxes.size(); ++i) r.boxes.push_back(port.boxes[i].text);
    if (state.colorTables != before) {
      Colours c;
      for (int k = 0; k < state.colorTables->count; ++k) {
        const uint8_t* p = state.colorTables->colors + 3 * k;
        c.push_back({p[0], p[1], p[2]});
      }
      r.colours = c;
      r.name = port.colorTableCombo.items.front();
    }
    return r;
  }
};

Colours ramp(int n) {
  Colours c;
  for (int i = 0; i < n; ++i) c.push_back({i % 256, (3 * i) % 256, (7 * i + 1) % 256});
  return c;
}
}  // namespace

TEST(PaletteFiles, SixteenColoursInEveryFormatLoadAsTheSameSixteen) {
  Loader l;
  const Colours c = sixteen();
  ASSERT_TRUE(writeImage(l.folder, c, "Bild.png")) << "ImageMagick's convert writes the images";
  ASSERT_TRUE(writeImage(l.folder, c, "Bitmap.bmp"));
  // The 772-byte .act: 16 colours, 240 colours of padding, the count 16.
  std::string act = asAct(c) + std::string(720, '\x7F') + std::string("\x00\x10\xFF\xFF", 4);
  ASSERT_EQ(act.size(), 772u);
  const struct {
    const char* file;
    std::optional<std::string> bytes;
  } cases[] = {
      {"Gezaehlt.act", act},          {"Gimp.gpl", asGpl(c)},       {"Jasc.pal", asJasc(c)},
      {"Riff.pal", asRiff(c)},        {"Liste.hex", asHex(c)},      {"Paint.txt", asPaintNet(c)},
      {"Bild.png", std::nullopt},     {"Bitmap.bmp", std::nullopt}, {"Lauflaenge.bmp", asRleBmp(c)},
      {"Export.txt", asGimpText(c)},  {"Alpha.gpl", asRgbaGpl(c)},  {"Tausch.ase", asAse(c)},
      {"Felder.aco", asAco(c, true)}, {"Alt.aco", asAco(c, false)}, {"Krita.kpl", asKpl(c)},
      {"Roh.pal", asAct(c)},
  };
  for (const auto& k : cases) {
    const LoadResult r = l.load(k.file, k.bytes);
    ASSERT_TRUE(r.colours) << k.file;
    EXPECT_EQ(*r.colours, c) << k.file;
    EXPECT_TRUE(r.boxes.empty()) << k.file;
    std::string base = k.file;
    EXPECT_EQ(r.name, base.substr(0, base.find('.'))) << k.file;
  }
}

TEST(PaletteFiles, ActFilesRawAndCounted) {
  Loader l;
  const std::string full = asAct(ramp(256));
  const auto counted = [&](int count) {
    return full + static_cast<char>(count >> 8) + static_cast<char>(count & 255) + "\xFF\xFF";
  };
  const struct {
    std::string bytes;
    int colours;
    int held;  // above 255: the note says so
  } cases[] = {
      {full, 255, 256},               // the 256th colour is not read, and the note says so
      {full.substr(0, 100), 33, 33},  // an incomplete colour is dropped
      {std::string(2, 'x'), 0, 0},    // an empty table, named like any other
      {counted(16), 16, 16},
      {counted(1), 1, 1},
      {counted(255), 255, 255},
      {counted(256), 255, 256},
      {counted(0), 255, 256},  // no count: read raw
      {counted(257), 255, 256},
      {counted(0xFFFF), 255, 256},
      {counted(16) + "x", 255, 256},                  // 773 bytes: raw
      {full + std::string("\x00\x10", 2), 255, 256},  // 770 bytes: raw
  };
  char note[512];
  for (const auto& k : cases) {
    const LoadResult r = l.load("T.act", k.bytes);
    ASSERT_TRUE(r.colours) << k.bytes.size();
    ASSERT_EQ(static_cast<int>(r.colours->size()), k.colours) << k.bytes.size();
    EXPECT_TRUE(std::equal(r.colours->begin(), r.colours->end(), ramp(256).begin()));
    if (k.held <= 255) {
      EXPECT_TRUE(r.boxes.empty()) << k.bytes.size();
      continue;
    }
    std::snprintf(note, sizeof note, stringTableText(STR_TOO_MANY_COLOURS),
                  l.folder.file("T.act").c_str(), k.held);
    ASSERT_EQ(r.boxes.size(), 1u) << k.bytes.size();
    EXPECT_EQ(r.boxes[0], note);
    EXPECT_EQ(l.port.boxes.back().caption, "HINWEIS:");
  }
}

TEST(PaletteFiles, AnActOfAnotherSizeIsReadRawUnlessItIsText) {
  Loader l;
  const struct {
    const char* bytes;
    std::optional<Colours> colours;
  } cases[] = {
      {"#!/bin/sh\necho hallo\n", std::nullopt},      // a script: refused
      {"GIMP Palette\n1 2 3\n", Colours{{1, 2, 3}}},  // told by its content
      {"\x01\x02\x03"
       "ABC",
       Colours{{1, 2, 3}, {'A', 'B', 'C'}}},
      {"GHIJKL", Colours{{'G', 'H', 'I'}, {'J', 'K', 'L'}}},  // no line: colours
  };
  for (const auto& k : cases) {
    const LoadResult r = l.load("S.act", std::string(k.bytes));
    EXPECT_EQ(r.colours, k.colours) << k.bytes;
    EXPECT_EQ(r.boxes.size(), k.colours ? 0u : 1u) << k.bytes;
  }
}

TEST(PaletteFiles, SwatchModelsAndZippedColoursConvertByTheirFormulas) {
  Loader l;
  const auto aseEntry = [](const char* model, std::vector<float> values) {
    std::string body = be16(2) + utf16("x") + model;
    for (float v : values) body += beFloat(v);
    body += be16(2);
    return be16(1) + be32(static_cast<uint32_t>(body.size())) + body;
  };
  const std::string ase = "ASEF" + be16(1) + be16(0) + be32(5) +
                          aseEntry("CMYK", {0.2f, 0.6f, 1.0f, 0.5f}) +
                          aseEntry("LAB ", {0.5f, 0.0f, 0.0f}) +  // L 50 is grey 119 (D50)
                          aseEntry("LAB ", {1.0f, 0.0f, 0.0f}) +  // the white
                          aseEntry("Gray", {0.5f}) + aseEntry("RGB ", {2.0f, -1.0f, 0.5f});
  EXPECT_EQ(
      *l.load("m.ase", ase).colours,
      (Colours{{102, 51, 0}, {119, 119, 119}, {255, 255, 255}, {128, 128, 128}, {255, 0, 128}}));
  const auto acoEntry = [](uint32_t space, uint32_t w, uint32_t x, uint32_t y, uint32_t z) {
    return be16(space) + be16(w) + be16(x) + be16(y) + be16(z);
  };
  const std::string aco = be16(1) + be16(6) + acoEntry(1, 0, 65535, 65535, 0) +  // HSB red
                          acoEntry(2, 65535, 0, 65535, 65535) +  // CMYK: full magenta
                          acoEntry(7, 10000, 0, 0, 0) +          // Lab white
                          acoEntry(8, 10000, 0, 0, 0) +          // grey: full ink
                          acoEntry(3, 1, 2, 3, 0) +              // a catalogue colour: left out
                          acoEntry(0, 0, 32896, 65535, 0);
  EXPECT_EQ(*l.load("m.aco", aco).colours,
            (Colours{{255, 0, 0}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}, {0, 128, 255}}));
  const std::string kpl = zipOf(
      {{"mimetype", "krita/x-colorset"},
       {"colorset.xml", colorsetXml({"<Gray g=\"0.5\"/>", "<CMYK c=\"0\" m=\"1\" y=\"1\" k=\"0\"/>",
                                     "<Lab L=\"100\" a=\"0\" b=\"0\"/>"})}});
  EXPECT_EQ(*l.load("m.kpl", kpl).colours,
            (Colours{{128, 128, 128}, {255, 0, 0}, {255, 255, 255}}));
}

TEST(PaletteFiles, ADamagedFileGivesTheColoursBeforeTheDamage) {
  Loader l;
  const Colours c = sixteen();
  std::string riff = asRiff(c);
  const struct {
    const char* file;
    std::string bytes;
    int colours;
  } cases[] = {
      {"a.gpl", "GIMP Palette\n1 2 3\n4 5 6 x\n7 8 256\n9 9 9\n", 2},
      {"b.gpl", "GIMP Palette\r\n  1   2   3\r\n\r\n# mitten\r\n4 5\r\n6 6 6\r\n", 1},
      {"c.pal", "JASC-PAL\n0100\n10\n1 2 3\n4 5 6\n", 2},
      {"d.pal", "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n", 1},
      {"e.pal", riff.substr(0, riff.size() - 5), 14},  // the last entry and a half cut off
      {"f.hex", "ff0000\n#00FF00\n\n0000fg\n123456\n", 2},
      {"g.txt", "; Palette\nFFFF0000\n80123456\n;\nFF0000\nFF00000\nFF000000\n", 3},
      {"h.hex", std::string("ff0000\n00ff00\0\n0000ff\n", 22), 1},
  };
  for (const auto& k : cases) {
    const LoadResult r = l.load(k.file, k.bytes);
    ASSERT_TRUE(r.colours) << k.file;
    EXPECT_EQ(static_cast<int>(r.colours->size()), k.colours) << k.file;
    EXPECT_TRUE(r.boxes.empty()) << k.file;
  }
  EXPECT_EQ(*l.load("i.txt", "FF102030\n").colours, (Colours{{0x10, 0x20, 0x30}}));
  EXPECT_EQ(*l.load("j.gpl", "GIMP Palette\n0 128 255 Name mit Leerzeichen\n").colours,
            (Colours{{0, 128, 255}}));
}

TEST(PaletteFiles, NothingReadSaysSoAndAddsNoTable) {
  Loader l;
  const long live = liveBlockCount();
  char expected[512];
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"leer.gpl", ""},
      {"kopf.gpl", "GIMP Palett\n1 2 3\n"},
      {"nur.gpl", "GIMP Palette\nName: x\n"},
      {"jasc.pal", "JASC-PAL\n0200\n1\n1 2 3\n"},
      {"null.pal", "JASC-PAL\n0100\n0\n1 2 3\n"},
      {"riff.pal", std::string("RIFF\x10\0\0\0PAL data", 16)},
      {"text.hex", "rot\n"},
      {"bild.png", "\x89PNG\r\n\x1a\nkaputt"},
      {"bild.bmp", "BM und nichts"},
      {"text.png", "kein Bild"},
      {"notiz.txt", "Einkaufen: Milch, Brot\n"},
      {"leer.txt", ""},
      {"zufall.dat", "\x93\x11\xfe\x00\x42"},
      {"ohne", "Hallo\n"},
      {"kurz.pal", std::string("\x01\x02\x03\x04", 4)},
      {"notiz.pal", "Rot, Gruen!\n"},  // 12 bytes of text, no triples
      {"kaputt.ase", "ASEF\0\1"},
      {"kaputt.kpl", "PK\x03\x04 kein Zip"},
      {"kaputt.aco", std::string("\0\1\0\2\0\x63", 6)},
  };
  for (const auto& k : cases) {
    const LoadResult r = l.load(k.file, k.bytes);
    EXPECT_FALSE(r.colours) << k.file;
    std::snprintf(expected, sizeof expected, stringTableText(STR_NO_COLOURS_READ),
                  l.folder.file(k.file).c_str());
    ASSERT_EQ(r.boxes.size(), 1u) << k.file;
    EXPECT_EQ(r.boxes[0], expected);
  }
  EXPECT_EQ(l.port.boxes.back().caption, "FEHLER");
  EXPECT_EQ(liveBlockCount(), live);
  EXPECT_EQ(l.port.colorTableCombo.items.size(), 3u);
}

// The layouts of the palettes GIMP ships, made anew: a named 16-column
// table of aligned rows, rows with and without names, names with spaces
// and digits, comment lines between rows, and more than 255 rows.
TEST(PaletteFiles, GimpShippedLayoutsReadRowByRowUpTo255) {
  Loader l;
  const auto gimpStyle = [](const std::string& header, const Colours& c, bool names) {
    std::string s = "GIMP Palette\n" + header;
    char row[64];
    for (size_t i = 0; i < c.size(); ++i) {
      std::snprintf(row, sizeof row, "%3d %3d %3d", c[i][0], c[i][1], c[i][2]);
      s += row;
      if (names) s += (i % 3 ? "\tgrey" : "\tLight Sky Blue ") + std::to_string(i);
      s += "\n";
      if (i == 5) s += "#\n# Zwischenzeile\n";
    }
    return s;
  };
  const struct {
    const char* file;
    std::string header;
    int rows;
    bool names;
  } cases[] = {
      {"Ega.gpl", "Name: Ega\nColumns: 16\n#\n", 240, false},
      {"Tango.gpl", "Name: Tango Icon Theme\nColumns: 3\n#\n", 27, true},
      {"Named.gpl", "Name: Named Colors\nColumns: 16\n#\n", 448, true},
      {"Bears.gpl", "Name: Bears\n#\n", 256, true},
  };
  for (const auto& k : cases) {
    const Colours all = ramp(k.rows);
    const LoadResult r = l.load(k.file, gimpStyle(k.header, all, k.names));
    ASSERT_TRUE(r.colours) << k.file;
    const size_t kept = k.rows < 255 ? static_cast<size_t>(k.rows) : 255u;
    EXPECT_EQ(*r.colours, Colours(all.begin(), all.begin() + static_cast<long>(kept))) << k.file;
    EXPECT_EQ(r.boxes.size(), k.rows > 255 ? 1u : 0u) << k.file;
  }
}

TEST(PaletteFiles, AtMost255Colours) {
  Loader l;
  const Colours many = ramp(300);
  std::string gpl = "GIMP Palette\n", hex, jasc = "JASC-PAL\n0100\n300\n";
  for (const Rgb& rgb : many) {
    const std::string row =
        std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) + "\n";
    gpl += row;
    jasc += row;
    hex += hex2(rgb[0]) + hex2(rgb[1]) + hex2(rgb[2]) + "\n";
  }
  for (const auto& [file, bytes] :
       {std::pair<const char*, std::string>{"a.gpl", gpl}, {"b.pal", jasc}, {"c.hex", hex}}) {
    const LoadResult r = l.load(file, bytes);
    ASSERT_TRUE(r.colours) << file;
    EXPECT_EQ(*r.colours, Colours(many.begin(), many.begin() + 255)) << file;
    ASSERT_EQ(r.boxes.size(), 1u) << file;
    EXPECT_NE(r.boxes[0].find(" 300 Farben"), std::string::npos) << r.boxes[0];
  }
}

TEST(PaletteFormat, ChosenByExtensionThenByContentOrRefused) {
  const std::string zip = zipOf({{"colorset.xml", "<Colorset/>"}});
  const struct {
    const char* path;
    std::string bytes;
    PaletteFormat format;
  } cases[] = {
      {"C:\\Farben\\a.ACT", std::string(768, 'x'), PaletteFormat::act},
      {"a.act", "GIMP Palette\n", PaletteFormat::gpl},
      {"a.act", "#!/bin/sh\n", PaletteFormat::none},
      {"a.act", "\x01\x02\x03", PaletteFormat::act},
      {"/x/a.gpl", "GIMP Palette", PaletteFormat::gpl},
      {"/x/a.gpl", "", PaletteFormat::none},
      {"a.Pal", "RIFF....PAL ", PaletteFormat::riff},
      {"a.pal", "JASC-PAL", PaletteFormat::jasc},
      {"a.pal", "\x01\x02\x03\x04\x05\x06", PaletteFormat::rawRgb},
      {"a.pal", "", PaletteFormat::none},
      {"a.hex", "#a0b0c0", PaletteFormat::hex},
      {"a.TXT", "#a0b0c0\n#ffffff\n", PaletteFormat::hex},
      {"a.txt", "; paint.net\nFF102030\n", PaletteFormat::paintNet},
      {"a.txt", "", PaletteFormat::none},
      {"a.ase", "ASEF", PaletteFormat::ase},
      {"a.aco", std::string("\0\1\0\0", 4), PaletteFormat::aco},
      {"a.kpl", zip, PaletteFormat::kpl},
      {"a.png", "\x89PNG\r\n\x1a\n", PaletteFormat::image},
      {"a.bmp", "BM", PaletteFormat::image},
      {"ohne", "GIMP Palette\n", PaletteFormat::gpl},
      {"a.farben", "JASC-PAL\n", PaletteFormat::jasc},
      {"a.b/ohne", std::string("RIFF\0\0\0\0PAL ", 12), PaletteFormat::riff},
      {"download.dat", "ASEF\0\1", PaletteFormat::ase},
      {"a.zip", zip, PaletteFormat::kpl},
      {"a.dat", "\x89PNG\r\n\x1a\n", PaletteFormat::image},
      {"a.dat", "\x01\x02\x03", PaletteFormat::none},
      {"", "", PaletteFormat::none},
  };
  for (const auto& k : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(k.bytes.data());
    const PaletteFormatRow* row =
        choosePaletteFormat(k.path, bytes, static_cast<int32_t>(k.bytes.size()));
    EXPECT_EQ(row ? row->format : PaletteFormat::none, k.format) << k.path << " " << k.bytes;
  }
}

TEST(PaletteFormat, FilterListsAllFilesFirstThenEachFormat) {
  char filter[1024];
  ASSERT_TRUE(colourTableFilter(filter, sizeof filter));
  std::vector<std::string> parts;
  for (const char* p = filter; *p; p += std::strlen(p) + 1) parts.push_back(p);
  const std::vector<std::string> expected = {
      "Alle Farbtabellen",
      "*.act;*.gpl;*.pal;*.hex;*.txt;*.ase;*.aco;*.kpl;*.png;*.bmp",
      "Farbtabelle-Datei",
      "*.act",
      "GIMP-Palette",
      "*.gpl",
      "Palette aus RGB-Tripeln, RIFF oder JASC",
      "*.pal",
      "Hex-Farbliste",
      "*.hex;*.txt",
      "paint.net-Palette",
      "*.txt",
      "ASE-Farbfelder (Austauschformat)",
      "*.ase",
      "ACO-Farbfelder",
      "*.aco",
      "Krita-Palette",
      "*.kpl",
      "Palettenbild",
      "*.png;*.bmp"};
  EXPECT_EQ(parts, expected);
  EXPECT_EQ(parts[3], stringTableText(STR_COLOR_TABLE_PATTERN));
  EXPECT_FALSE(colourTableFilter(filter, 40));
}

TEST(PaletteImage, DistinctColoursInReadingOrderCountedAndTheFirst255Kept) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 600; ++i) {
    const int v = (i * 7) % 300;  // repeats, and more than 255 distinct
    pixels.insert(pixels.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), 9});
  }
  uint8_t colors[kPaletteBytes];
  ASSERT_EQ(distinctColors(pixels.data(), 600, colors), 300);
  for (int k = 0; k < 255; ++k) {
    const int v = (k * 7) % 300;
    EXPECT_EQ(colors[3 * k], static_cast<uint8_t>(v));
    EXPECT_EQ(colors[3 * k + 1], v >> 8);
  }
  EXPECT_EQ(distinctColors(pixels.data(), 0, colors), 0);
}
