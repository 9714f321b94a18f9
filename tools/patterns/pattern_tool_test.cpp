// The pattern tool's commands on temporary plug-in folders: export then
// import gives the same cells for every size, the .pat layout byte for byte,
// import by the nearest colour of a palette file, refused images, names,
// inputs that are no regular files, exports that replace rather than follow.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "colour/image_decode.h"
#include "patterns/pattern_record.h"
#include "tests/scenarios/collection_test_bytes.h"
#include "tests/temp_folder.h"
#include "tools/patterns/commands.h"
#include "tools/patterns/file_access.h"
#include "tools/patterns/gimp_pattern.h"
#include "tools/patterns/png_write.h"
#include "tools/patterns/text_encoding.h"
#include "tools/patterns/tool_run.h"

namespace {
int webComponent(int k, int which) {
  const int steps[3] = {k / 36, (k / 6) % 6, k % 6};
  return 255 - 51 * steps[which];
}

// A record of size n whose cell (x, y) is web colour index(x, y).
std::string webRecord(const std::string& name, int n, int (*index)(int, int, int)) {
  std::string field(32, '\0');
  field[0] = static_cast<char>(name.size());
  field.replace(1, name.size(), name);
  std::string out = field;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const int k = index(n, x, y);
      out += cellBytes(k, webComponent(k, 0), webComponent(k, 1), webComponent(k, 2));
    }
  return out + be32(0) + be32(1) + be32(n);
}

int scattered(int n, int x, int y) { return (x * 37 + y * 11 + n * 5) % 216; }

struct PluginFolder {
  TempFolder folder;
  std::string collections() const { return folder.file("Patchwerk -Sammlungen"); }
  PluginFolder() { mkdir(collections().c_str(), 0700); }
  void write(const std::string& name, const std::string& records) {
    ASSERT_TRUE(writeWholeFile(collections() + "/" + name + ".col", be32(2) + records));
  }
  std::string bytes(const std::string& name) {
    std::string b;
    readWholeFile(collections() + "/" + name + ".col", b);
    return b;
  }
};

std::vector<PatternRecord> patternsOf(PluginFolder& p, const std::string& name) {
  ToolRun run(p.folder.path);
  std::string error;
  EXPECT_TRUE(openCollection(run, name, error)) << error;
  return std::vector<PatternRecord>(run.state->patterns,
                                    run.state->patterns + run.state->patternCount);
}

bool sameCells(const PatternRecord& a, const PatternRecord& b) {
  if (a.size != b.size) return false;
  for (int x = 0; x < a.size; ++x)
    for (int y = 0; y < a.size; ++y) {
      const PatternCell& p = cellAt(a.cells, x, y);
      const PatternCell& q = cellAt(b.cells, x, y);
      if (p.colorIndex != q.colorIndex || p.cellColor[0] != q.cellColor[0] ||
          p.cellColor[1] != q.cellColor[1] || p.cellColor[2] != q.cellColor[2])
        return false;
    }
  return true;
}
}  // namespace

TEST(PatternTool, ExportThenImportGivesTheSameCellsForEverySize) {
  PluginFolder p;
  std::string records;
  for (int n = 2; n <= 8; ++n) records += webRecord("Kachel " + std::to_string(n), n, scattered);
  p.write("Quelle", records);
  p.write("Ziel", "");
  const std::string out = p.folder.file("kacheln");
  ASSERT_EQ(exportCommand(p.folder.path, "Quelle", out, 1), EXIT_DONE);
  std::vector<std::string> files;
  for (int n = 2; n <= 8; ++n) files.push_back(out + "/Kachel " + std::to_string(n) + ".png");
  ASSERT_EQ(importCommand(p.folder.path, "Ziel", files, nullptr), EXIT_DONE);

  const std::vector<PatternRecord> source = patternsOf(p, "Quelle");
  const std::vector<PatternRecord> back = patternsOf(p, "Ziel");
  ASSERT_EQ(back.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_TRUE(sameCells(source[i], back[i])) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back[i].name + 1), back[i].name[0]),
              std::string(reinterpret_cast<const char*>(source[i].name + 1), source[i].name[0]));
  }
  // Imported again, the names are made unique as pasted names are.
  ASSERT_EQ(importCommand(p.folder.path, "Ziel", {files[0], files[0]}, nullptr), EXIT_DONE);
  std::vector<std::string> names;
  for (const PatternRecord& r : patternsOf(p, "Ziel")) names.push_back(patternName(r.name));
  EXPECT_EQ(names[0], "Kachel 2");
  EXPECT_EQ(names[1], "Kachel 2_1");
  EXPECT_EQ(names[2], "Kachel 2_2");
}

TEST(PatternTool, ExportedFilesArePngTilesAndGimpPatterns) {
  PluginFolder p;
  p.write("Quelle", webRecord("Gr\xFCn/Blau", 3, scattered));  // Windows-1252 in the file
  const std::string out = p.folder.file("aus");
  ASSERT_EQ(exportCommand(p.folder.path, "Quelle", out, 4), EXIT_DONE);
  // Pattern names hold no folders: the slash becomes an underscore.
  std::string png, pat;
  ASSERT_TRUE(readWholeFile(out + "/Gr\xC3\xBCn_Blau.png", png));
  ASSERT_TRUE(readWholeFile(out + "/Gr\xC3\xBCn_Blau.pat", pat));
  DecodedImage image{};
  ASSERT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(png.data()),
                          static_cast<int32_t>(png.size()), image));
  EXPECT_EQ(image.width, 12);  // 3 cells, 4 times enlarged
  EXPECT_EQ(image.height, 12);
  // The .pat: header of 24 bytes and the name "Grün/Blau" in UTF-8 (10 bytes
  // and its NUL), 3 x 3 pixels unscaled.
  const std::string name = "Gr\xC3\xBCn/Blau";
  std::string header = be32(24 + 11) + be32(1) + be32(3) + be32(3) + be32(3) + "GPAT" + name;
  header += '\0';
  ASSERT_EQ(pat.size(), header.size() + 27);
  EXPECT_EQ(pat.substr(0, header.size()), header);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) {
        const int k = scattered(3, x, y);
        EXPECT_EQ(static_cast<uint8_t>(pat[header.size() + 3 * (3 * y + x) + c]),
                  webComponent(k, c));
        EXPECT_EQ(image.rgb[3 * (12 * (4 * y + 1) + 4 * x + 2) + c], webComponent(k, c));
      }
  freeDecodedImage(image);
}

TEST(PatternTool, GimpPatternHeaderByteForByte) {
  const uint8_t rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::string bytes = gimpPatternBytes("ab", rgb, 2, 2);
  const std::string expected =
      std::string("\0\0\0\x1B\0\0\0\x01\0\0\0\x02\0\0\0\x02\0\0\0\x03GPATab\0", 27) +
      std::string(reinterpret_cast<const char*>(rgb), 12);
  EXPECT_EQ(bytes, expected);
}

TEST(PatternTool, ImportMapsEachPixelToTheNearestColourOfThePalette) {
  PluginFolder p;
  p.write("Ziel", "");
  const std::string palette = p.folder.file("Drei.gpl");
  ASSERT_TRUE(
      writeWholeFile(palette, "GIMP Palette\n0 0 0 Schwarz\n250 10 10 Rot\n255 255 255 Weiss\n"));
  const uint8_t rgb[12] = {200, 30, 30, 20, 20, 20, 240, 240, 240, 255, 0, 0};
  const std::string tile = p.folder.file("klein.png");
  ASSERT_TRUE(writePng(tile, rgb, 2, 2));
  const std::string gpl = palette;
  ASSERT_EQ(importCommand(p.folder.path, "Ziel", {tile}, &gpl), EXIT_DONE);
  const std::vector<PatternRecord> back = patternsOf(p, "Ziel");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(patternName(back[0].name), "klein");
  EXPECT_EQ(back[0].size, 2);
  const int expected[2][2] = {{1, 0}, {2, 1}};  // [y][x]
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(cellAt(back[0].cells, x, y).colorIndex, expected[y][x]);
  EXPECT_EQ(cellAt(back[0].cells, 0, 0).cellColor[0], 250);
  // Cells outside the size are those of a new pattern.
  EXPECT_EQ(cellAt(back[0].cells, 5, 5).colorIndex, 0);
  EXPECT_EQ(cellAt(back[0].cells, 5, 5).cellColor[1], 255);
}

TEST(PatternTool, RefusedImagesLeaveTheCollectionAsItWas) {
  PluginFolder p;
  p.write("Ziel", webRecord("Alt", 2, scattered));
  const std::string before = p.bytes("Ziel");
  const std::vector<uint8_t> pixels(3 * 9 * 9, 128);
  const struct { int w, h; } sizes[] = {{1, 1}, {9, 9}, {3, 2}};
  for (const auto& s : sizes) {
    const std::string tile =
        p.folder.file("t" + std::to_string(s.w) + std::to_string(s.h) + ".png");
    ASSERT_TRUE(writePng(tile, pixels.data(), s.w, s.h));
    const std::string good = p.folder.file("gut.png");
    ASSERT_TRUE(writePng(good, pixels.data(), 2, 2));
    EXPECT_EQ(importCommand(p.folder.path, "Ziel", {good, tile}, nullptr), EXIT_FILE);
    EXPECT_EQ(p.bytes("Ziel"), before);
  }
  const std::string junk = p.folder.file("kein.png");
  ASSERT_TRUE(writeWholeFile(junk, "kein Bild"));
  EXPECT_EQ(importCommand(p.folder.path, "Ziel", {junk}, nullptr), EXIT_FILE);
  EXPECT_EQ(importCommand(p.folder.path, "Fehlt", {junk}, nullptr), EXIT_FILE);
  const std::string empty = p.folder.file("leer.gpl");
  ASSERT_TRUE(writeWholeFile(empty, "GIMP Palette\n"));
  EXPECT_EQ(importCommand(p.folder.path, "Ziel", {p.folder.file("gut.png")}, &empty), EXIT_FILE);
  EXPECT_EQ(p.bytes("Ziel"), before);
}

TEST(PatternTool, NamesTravelBetweenWindows1252AndUtf8) {
  const std::string cp = "F\xFCllen \x80 \xDF";
  EXPECT_EQ(utf8FromCp1252(cp), "F\xC3\xBCllen \xE2\x82\xAC \xC3\x9F");
  EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(cp)), cp);
  EXPECT_EQ(cp1252FromUtf8("\xE4\xB8\xAD x"), "? x");  // no Windows-1252 byte for it
  EXPECT_EQ(cp1252FromUtf8("\xFC\xE4"), "\xFC\xE4");   // already Windows-1252
}

TEST(PatternTool, ImportCutsLongFileNamesTo31Characters) {
  PluginFolder p;
  p.write("Ziel", "");
  const uint8_t rgb[12] = {};
  const std::string tile = p.folder.file(std::string(40, 'L') + ".bmp.png");
  ASSERT_TRUE(writePng(tile, rgb, 2, 2));
  ASSERT_EQ(importCommand(p.folder.path, "Ziel", {tile, tile}, nullptr), EXIT_DONE);
  const std::vector<PatternRecord> back = patternsOf(p, "Ziel");
  ASSERT_EQ(back.size(), 2u);
  // "_" sorts before the letters.
  EXPECT_EQ(patternName(back[0].name), std::string(29, 'L') + "_1");
  EXPECT_EQ(patternName(back[1].name), std::string(31, 'L'));
}

TEST(PatternTool, OnlyRegularFilesUpToTheLimitAreRead) {
  TempFolder folder;
  const std::string fifo = folder.file("C.png"), sparse = folder.file("gross.png"),
                    zero = folder.file("null.png"), small = folder.file("klein.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A tile of 2 GiB that takes no room: its size alone refuses it.
  const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);
  close(fd);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_TRUE(writeWholeFile(small, "abc"));
  const struct {
    std::string path;
    bool reads;
  } cases[] = {
      {folder.file("fehlt.png"), false},
      {fifo, false},
      {"/dev/zero", false},
      {zero, false},
      {sparse, false},
      {small, true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readFileBytes(c.path, bytes), c.reads) << c.path;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.reads ? "abc" : "") << c.path;
  }
  // import neither waits for a FIFO's writer nor reads /dev/zero for ever,
  // as a tile or as the palette.
  PluginFolder p;
  p.write("Ziel", "");
  const std::string before = p.bytes("Ziel");
  EXPECT_EQ(importCommand(p.folder.path, "Ziel", {fifo}, nullptr), EXIT_FILE);
  EXPECT_EQ(importCommand(p.folder.path, "Ziel", {"/dev/zero"}, nullptr), EXIT_FILE);
  EXPECT_EQ(importCommand(p.folder.path, "Ziel", {small}, &fifo), EXIT_FILE);
  EXPECT_EQ(p.bytes("Ziel"), before);
}

TEST(PatternTool, ExportReplacesALinkInTheFolderAndLeavesNoTemporaryFile) {
  PluginFolder p;
  p.write("Quelle", webRecord("Eins", 2, scattered));
  const std::string out = p.folder.file("aus"), elsewhere = p.folder.file("fremd");
  ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
  ASSERT_TRUE(writeWholeFile(elsewhere, "nicht anfassen"));
  ASSERT_EQ(symlink(elsewhere.c_str(), (out + "/Eins.png").c_str()), 0);
  // What a killed export left (a process that has ended), and one of a
  // running process, which stays.
  const std::string dead = out + "/Eins.pat.999999999-1.tmp";
  const std::string live = out + "/Eins.pat." + std::to_string(getppid()) + "-1.tmp";
  ASSERT_TRUE(writeWholeFile(dead, "halb"));
  ASSERT_TRUE(writeWholeFile(live, "halb"));
  ASSERT_EQ(exportCommand(p.folder.path, "Quelle", out, 1), EXIT_DONE);
  std::string kept;
  ASSERT_TRUE(readWholeFile(elsewhere, kept));
  EXPECT_EQ(kept, "nicht anfassen");
  struct stat facts {};
  ASSERT_EQ(lstat((out + "/Eins.png").c_str(), &facts), 0);
  EXPECT_TRUE(S_ISREG(facts.st_mode));
  EXPECT_NE(access(dead.c_str(), F_OK), 0);
  EXPECT_EQ(access(live.c_str(), F_OK), 0);
  // Nothing else is left beside the two files.
  std::vector<std::string> left;
  DIR* dir = opendir(out.c_str());
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') left.push_back(entry->d_name);
  closedir(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Eins.pat", live.substr(out.size() + 1), "Eins.png"}));
}
