// The colour-table readers, through the loading of a file from the drop-down
// (the model port answers the open-file dialog) and directly on bytes.
#include "colour/palette_readers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "colour/colour_table_file.h"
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
      {"Adobe.act", act},         {"Gimp.gpl", asGpl(c)},       {"Jasc.pal", asJasc(c)},
      {"Riff.pal", asRiff(c)},    {"Liste.hex", asHex(c)},      {"Paint.txt", asPaintNet(c)},
      {"Bild.png", std::nullopt}, {"Bitmap.bmp", std::nullopt},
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
  } cases[] = {
      {full, 255},                // the 256th colour is never read
      {full.substr(0, 100), 33},  // an incomplete colour is dropped
      {std::string(2, 'x'), 0},   // an empty table, named like any other
      {counted(16), 16},
      {counted(1), 1},
      {counted(255), 255},
      {counted(256), 255},
      {counted(0), 255},  // no count: read raw
      {counted(257), 255},
      {counted(0xFFFF), 255},
      {counted(16) + "x", 255},                  // 773 bytes: raw
      {full + std::string("\x00\x10", 2), 255},  // 770 bytes: raw
  };
  for (const auto& k : cases) {
    const LoadResult r = l.load("T.act", k.bytes);
    ASSERT_TRUE(r.colours) << k.bytes.size();
    ASSERT_EQ(static_cast<int>(r.colours->size()), k.colours) << k.bytes.size();
    EXPECT_TRUE(std::equal(r.colours->begin(), r.colours->end(), ramp(256).begin()));
    EXPECT_TRUE(r.boxes.empty());
  }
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
  }
}

TEST(PaletteFormat, ChosenByExtensionThenByContent) {
  const struct {
    const char* path;
    const char* bytes;
    PaletteFormat format;
  } cases[] = {
      {"C:\\Farben\\a.ACT", "GIMP Palette", PaletteFormat::Act},
      {"/x/a.gpl", "", PaletteFormat::Gpl},
      {"a.Pal", "RIFF....PAL ", PaletteFormat::Riff},
      {"a.pal", "JASC-PAL", PaletteFormat::Jasc},
      {"a.pal", "", PaletteFormat::Jasc},
      {"a.hex", "", PaletteFormat::Hex},
      {"a.TXT", "", PaletteFormat::PaintNet},
      {"a.png", "", PaletteFormat::Image},
      {"a.bmp", "", PaletteFormat::Image},
      {"ohne", "GIMP Palette\n", PaletteFormat::Gpl},
      {"a.farben", "JASC-PAL\n", PaletteFormat::Jasc},
      {"a.b/ohne", "RIFF", PaletteFormat::Riff},
      {"a.dat", "\x89PNG\r\n\x1a\n", PaletteFormat::Image},
      {"a.dat", "BM", PaletteFormat::Image},
      {"a.dat", "\x01\x02\x03", PaletteFormat::Act},
      {"", "", PaletteFormat::Act},
  };
  for (const auto& k : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(k.bytes);
    EXPECT_EQ(choosePaletteFormat(k.path, bytes, static_cast<int32_t>(std::strlen(k.bytes))),
              k.format)
        << k.path << " " << k.bytes;
  }
}

TEST(PaletteFormat, FilterListsAllFilesFirstThenEachFormat) {
  char filter[1024];
  ASSERT_TRUE(colourTableFilter(filter, sizeof filter));
  std::vector<std::string> parts;
  for (const char* p = filter; *p; p += std::strlen(p) + 1) parts.push_back(p);
  const std::vector<std::string> expected = {"Alle Farbtabellen",
                                             "*.act;*.gpl;*.pal;*.hex;*.txt;*.png;*.bmp",
                                             "Farbtabelle-Datei",
                                             "*.act",
                                             "GIMP-Palette",
                                             "*.gpl",
                                             "JASC- oder RIFF-Palette",
                                             "*.pal",
                                             "Hex-Farbliste",
                                             "*.hex",
                                             "paint.net-Palette",
                                             "*.txt",
                                             "Palettenbild",
                                             "*.png;*.bmp"};
  EXPECT_EQ(parts, expected);
  EXPECT_FALSE(colourTableFilter(filter, 40));
}

TEST(PaletteImage, DistinctColoursInReadingOrderUpTo255) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 600; ++i) {
    const int v = (i * 7) % 300;  // repeats, and more than 255 distinct
    pixels.insert(pixels.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), 9});
  }
  uint8_t colors[kPaletteBytes];
  ASSERT_EQ(distinctColors(pixels.data(), 600, colors), 255);
  for (int k = 0; k < 255; ++k) {
    const int v = (k * 7) % 300;
    EXPECT_EQ(colors[3 * k], static_cast<uint8_t>(v));
    EXPECT_EQ(colors[3 * k + 1], v >> 8);
  }
  EXPECT_EQ(distinctColors(pixels.data(), 0, colors), 0);
}
