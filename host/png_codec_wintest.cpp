// The host's PNG encoder and decoder under Wine, each held against zlib and
// GDI+: a table of kinds and shapes, damaged files, progress and stop.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/image_io.h"
#include "host/png_chunks.h"
#include "host/png_encode.h"
#include "host/win_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string tempFile(const std::string& name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return narrow(folder) + "patchwerk_png_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  FILE* f = _wfopen(widen(path).c_str(), L"wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

Bytes readFile(const std::string& path) {
  Bytes bytes;
  FILE* f = _wfopen(widen(path).c_str(), L"rb");
  if (!f) return bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

// Smooth shapes and noise, so that every filter and match length occurs.
Bytes samplePixels(size_t count, uint32_t seed) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>((i / 3) % 97 + ((seed >> 16) & 15));
  }
  return bytes;
}

// Packed rows of pixels as the encoder takes them.
PngPixels pngPixels(const Bytes& pixels, int32_t width, int32_t height, int32_t planes) {
  PngPixels source;
  source.width = width;
  source.height = height;
  source.planes = planes;
  source.data = pixels.data();
  source.stride = static_cast<size_t>(width) * planes;
  return source;
}

// The image as the host's loader gave it, rows packed.
Bytes packed(const Image& image) {
  Bytes bytes;
  for (int32_t y = 0; y < image.height; ++y)
    bytes.insert(bytes.end(), image.row(y), image.row(y) + image.width * image.planes);
  return bytes;
}

// Loads through GDI+ or through the host's own decoder.
bool loadWith(bool gdiplus, const std::string& path, int32_t planes, Image& image,
              std::string& error) {
  SetEnvironmentVariableA("PATCHWERK_HOST_GDIPLUS_PNG", gdiplus ? "1" : nullptr);
  const bool ok = loadImage(path, planes, image, error);
  SetEnvironmentVariableA("PATCHWERK_HOST_GDIPLUS_PNG", nullptr);
  return ok;
}

struct Chunk {
  std::string type;
  Bytes data;
  bool crcRight;
};

std::vector<Chunk> chunksOf(const Bytes& file) {
  std::vector<Chunk> chunks;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = pngNumber(&file[at]);
    if (at + 12 + length > file.size()) break;
    Chunk c{std::string(file.begin() + at + 4, file.begin() + at + 8),
            Bytes(file.begin() + at + 8, file.begin() + at + 8 + length), false};
    c.crcRight = crc32(0, &file[at + 4], 4 + length) == pngNumber(&file[at + 8 + length]);
    chunks.push_back(c);
    at += 12 + length;
  }
  return chunks;
}

Bytes chunk(const char* type, const Bytes& data) {
  uint8_t number[4];
  putPngNumber(number, static_cast<uint32_t>(data.size()));
  Bytes out(number, number + 4);
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putPngNumber(number,
               static_cast<uint32_t>(crc32(0, &out[4], static_cast<uInt>(4 + data.size()))));
  out.insert(out.end(), number, number + 4);
  return out;
}

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Rows of file bytes through the given filter types, one a row in turn.
Bytes filtered(const Bytes& rows, size_t rowBytes, size_t bpp, const std::vector<uint8_t>& kinds) {
  Bytes out;
  const size_t height = rows.size() / rowBytes;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t kind = kinds[y % kinds.size()];
    out.push_back(kind);
    const uint8_t* row = &rows[y * rowBytes];
    const uint8_t* up = y ? row - rowBytes : nullptr;
    for (size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0;
      const int c = i >= bpp && up ? up[i - bpp] : 0;
      const int predictor = kind == 1   ? a
                            : kind == 2 ? b
                            : kind == 3 ? (a + b) / 2
                            : kind == 4 ? paeth(a, b, c)
                                        : 0;
      out.push_back(static_cast<uint8_t>(row[i] - predictor));
    }
  }
  return out;
}

// A PNG of the given pixels (file bytes) with its compressed data cut into
// `parts` IDAT chunks; extra chunks go before the first.
Bytes makePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t type, const Bytes& lines,
              int parts, const Bytes& extra = Bytes()) {
  Bytes z(compressBound(static_cast<uLong>(lines.size())));
  uLongf size = static_cast<uLongf>(z.size());
  compress2(z.data(), &size, lines.data(), static_cast<uLong>(lines.size()), 6);
  z.resize(size);
  Bytes header(13);
  putPngNumber(&header[0], width);
  putPngNumber(&header[4], height);
  header[8] = depth;
  header[9] = type;
  Bytes file(kPngSignature, kPngSignature + 8);
  const Bytes ihdr = chunk("IHDR", header);
  file.insert(file.end(), ihdr.begin(), ihdr.end());
  file.insert(file.end(), extra.begin(), extra.end());
  for (int k = 0; k < parts; ++k) {
    const size_t from = z.size() * k / parts, to = z.size() * (k + 1) / parts;
    const Bytes idat = chunk("IDAT", Bytes(z.begin() + from, z.begin() + to));
    file.insert(file.end(), idat.begin(), idat.end());
  }
  const Bytes iend = chunk("IEND", Bytes());
  file.insert(file.end(), iend.begin(), iend.end());
  return file;
}

//--- Encoder -------------------------------------------------------------------

// The encoder's file of the pixels, appended to `file`.
PngEncodeOutcome encodeInto(const PngPixels& source, const PngEncodeSettings& settings,
                            Bytes& file) {
  return encodePng(source, settings, [&](const uint8_t* b, size_t n) {
    file.insert(file.end(), b, b + n);
    return true;
  });
}

// The rows that the file's compressed data holds, checked on the way: every
// chunk's CRC, the zlib header and the combined Adler-32 (zlib), and filters
// Up or None (the first row None). Empty when a check fails.
Bytes rowsOfStream(const std::vector<Chunk>& chunks, size_t rowBytes, int32_t height) {
  Bytes stream;
  for (const Chunk& k : chunks) {
    EXPECT_TRUE(k.crcRight) << k.type;
    if (k.type == "IDAT") stream.insert(stream.end(), k.data.begin(), k.data.end());
  }
  Bytes lines((rowBytes + 1) * height + 1);
  uLongf size = static_cast<uLongf>(lines.size());
  const int status =
      uncompress(lines.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK);
  EXPECT_EQ(size, (rowBytes + 1) * height);
  if (status != Z_OK || size != (rowBytes + 1) * height) return Bytes();
  Bytes unfiltered;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* line = &lines[y * (rowBytes + 1)];
    if (!(line[0] == 0 || (line[0] == 2 && y > 0))) {
      ADD_FAILURE() << "row " << y << " has filter " << int{line[0]};
      return Bytes();
    }
    for (size_t i = 0; i < rowBytes; ++i)
      unfiltered.push_back(static_cast<uint8_t>(
          line[1 + i] + (line[0] == 2 ? unfiltered[(y - 1) * rowBytes + i] : 0)));
  }
  return unfiltered;
}

struct EncodeCase {
  const char* what;
  int32_t planes, width, height;
  size_t pieceBytes;
  int threads;
};

// One valid zlib stream over every piece, whatever the pieces' cut; the file
// decodes to the same pixels through zlib, the host's decoder and GDI+.
TEST(PngEncoder, OneStreamForEveryShape) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  const EncodeCase cases[] = {
      {"grey, odd width, pieces that split rows, more than the threads", 1, 61, 33, 37, 3},
      {"RGB, pieces that split rows", 3, 61, 33, 100, 2},
      {"RGBA in one piece", 4, 7, 5, size_t{4} << 20, 0},
      {"RGB under one piece, shared among the threads", 3, 300, 200, size_t{4} << 20, 4},
      {"grey and alpha, written as RGBA", 2, 13, 9, 50, 4},
      {"six planes, the first four written", 6, 13, 9, 50, 4},
      {"one column", 3, 1, 40, 7, 3},
      {"one row", 3, 300, 1, 64, 3},
      {"pieces past the 32 KiB window", 3, 2001, 40, 32768 + 5, 3},
      {"one pixel", 1, 1, 1, 1, 1},
      {"flat colour of more than 1 MiB, pieces packed tighter", 3, 700, 600, 200000, 3},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes pixels = samplePixels(static_cast<size_t>(c.width) * c.height * c.planes, 7);
    if (c.width == 700)
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = "\x0a\x14\x1e"[i % 3];
    const PngPixels source = pngPixels(pixels, c.width, c.height, c.planes);
    PngEncodeSettings settings;
    settings.pieceBytes = c.pieceBytes;
    settings.threads = c.threads;
    settings.pixelsPerMetre = 3780;
    Bytes file;
    ASSERT_EQ(encodeInto(source, settings, file), PngEncodeOutcome::done);

    // What the file should hold: grey, RGB, or RGBA (grey and alpha spread).
    const int32_t fileBytes = c.planes == 1 ? 1 : c.planes == 3 ? 3 : 4;
    Bytes rows;
    for (size_t p = 0; p < pixels.size() / c.planes; ++p) {
      const uint8_t* in = &pixels[p * c.planes];
      if (c.planes == 2)
        rows.insert(rows.end(), {in[0], in[0], in[0], in[1]});
      else
        rows.insert(rows.end(), in, in + fileBytes);
    }
    ASSERT_EQ(std::memcmp(file.data(), kPngSignature, 8), 0);
    const std::vector<Chunk> chunks = chunksOf(file);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[0].data[9], fileBytes == 1 ? 0 : fileBytes == 3 ? 2 : 6);
    EXPECT_EQ(chunks[1].type, "pHYs");
    EXPECT_EQ(pngNumber(chunks[1].data.data()), 3780u);
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_EQ(rowsOfStream(chunks, fileBytes * static_cast<size_t>(c.width), c.height), rows);

    const std::string path = tempFile("encoded.png");
    writeFile(path, file);
    for (bool gdiplus : {false, true}) {
      Image read;
      ASSERT_TRUE(loadWith(gdiplus, path, 0, read, error)) << gdiplus << ": " << error;
      EXPECT_EQ(read.planes, fileBytes) << gdiplus;
      EXPECT_EQ(packed(read), rows) << (gdiplus ? "GDI+" : "the host's decoder");
    }
    DeleteFileW(widen(path).c_str());
  }
}

// Progress after each piece, in rows; a stop ends the file before IEND, and
// saveImage then leaves the output as it was and no file of its own.
TEST(PngEncoder, ReportsProgressAndStops) {
  const int32_t w = 100, h = 100;
  const Bytes pixels = samplePixels(static_cast<size_t>(w) * h * 3, 3);
  const PngPixels source = pngPixels(pixels, w, h, 3);
  PngEncodeSettings settings;
  settings.pieceBytes = 1000;  // 31 pieces of 30,100 bytes
  settings.threads = 3;
  std::vector<int64_t> done;
  int stopAt = 0;
  settings.progress = [&](int64_t rows, int64_t total) {
    EXPECT_EQ(total, h);
    done.push_back(rows);
    return static_cast<int>(done.size()) != stopAt;
  };
  Bytes file;
  const auto write = [&](const uint8_t* b, size_t n) {
    file.insert(file.end(), b, b + n);
    return true;
  };
  ASSERT_EQ(encodePng(source, settings, write), PngEncodeOutcome::done);
  ASSERT_EQ(done.size(), 31u);
  for (size_t k = 1; k < done.size(); ++k) EXPECT_GT(done[k], done[k - 1]);
  EXPECT_EQ(done.back(), h);

  done.clear();
  file.clear();
  stopAt = 3;
  EXPECT_EQ(encodePng(source, settings, write), PngEncodeOutcome::stopped);
  EXPECT_EQ(done.size(), 3u);
  EXPECT_EQ(chunksOf(file).back().type, "IDAT");

  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  Image large;  // more than one piece of 4 MiB
  large.width = 1500;
  large.height = 1000;
  large.planes = 3;
  large.pixels = samplePixels(size_t{1500} * 1000 * 3, 5);
  const std::string path = tempFile("stopped.png");
  writeFile(path, Bytes{'k', 'e', 'p', 't'});
  int calls = 0;
  EXPECT_FALSE(saveImage(path, large, error, [&](int64_t, int64_t) { return ++calls < 1; }));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(error.find("the save was stopped"), std::string::npos) << error;
  EXPECT_EQ(readFile(path), (Bytes{'k', 'e', 'p', 't'}));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(widen(path + ".*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << narrow(found.cFileName);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  DeleteFileW(widen(path).c_str());
}

// Rows given back are read no more: scrambled as soon as they are given
// back, they leave the file as it is without, and they are given back in
// order up to near the last piece.
TEST(PngEncoder, ReadsNoRowGivenBack) {
  const int32_t w = 200, h = 300;
  Bytes pixels = samplePixels(static_cast<size_t>(w) * h * 3, 11);
  const PngPixels source = pngPixels(pixels, w, h, 3);
  PngEncodeSettings settings;
  settings.pieceBytes = 4000;  // 46 pieces; the 32 KiB before each is its dictionary
  settings.threads = 4;
  const auto encode = [&](Bytes& file) { return encodeInto(source, settings, file); };
  Bytes plain, givingBack;
  ASSERT_EQ(encode(plain), PngEncodeOutcome::done);
  std::vector<int32_t> given;
  settings.rowsDone = [&](int32_t rows) {
    given.push_back(rows);
    std::memset(pixels.data(), 0xa5, static_cast<size_t>(rows) * source.stride);
  };
  ASSERT_EQ(encode(givingBack), PngEncodeOutcome::done);
  EXPECT_EQ(givingBack, plain);
  ASSERT_FALSE(given.empty());
  for (size_t k = 1; k < given.size(); ++k) EXPECT_GE(given[k], given[k - 1]);
  const int32_t line = w * 3 + 1;
  EXPECT_GE(given.back(), h - (32768 + 2 * 4000) / line - 2);
}

// Rows that repeat, as a fill's tile does: a piece that repeats the one
// before is written with that piece's output, which must be the bytes its
// own deflating gives, also where the repeat breaks in a piece, in its
// dictionary or in the row above that, and with rows given back.
TEST(PngEncoder, RepeatedPiecesGiveTheirOwnBytes) {
  struct Case {
    const char* what;
    int32_t planes, width, period;
    int32_t unitRows, groupUnits, middleUnits, leftOver;  // the layout asked for
    int32_t brokenRow;                                    // -1: none
    bool givingBack;
    size_t copies;  // pieces written as the output before
  };
  // The first two pieces are of one unit, then come groups of groupUnits
  // units, and the last piece holds a unit and what is left over. A piece
  // copies the output before when both its rows and the piece before's
  // repeat (each row, from the row above its dictionary on, equals the row a
  // period before) and it holds a whole number of what that output stands
  // for. So the first pieces and the last are deflated, and so are the
  // pieces that read a broken row and the piece after them.
  const Case cases[] = {
      // Pieces: 32 rows twice, 64 four times, 32, and 48; each piece reads 17
      // rows before it.
      {"RGB, a tile of 8 rows", 3, 700, 8, 32, 2, 9, 16, -1, false, 5},
      {"RGB, rows given back as they go", 3, 700, 8, 32, 2, 9, 16, -1, true, 5},
      {"a pixel off in the middle of a piece, a piece that is no whole number of the output", 3,
       700, 8, 32, 2, 9, 16, 150, false, 2},
      {"a pixel off in the rows before the fourth piece that its dictionary holds", 3, 700, 8, 32,
       2, 9, 16, 115, false, 1},
      {"grey, one row again and again", 1, 3000, 1, 16, 16, 20, 5, -1, true, 2},
      {"RGBA, 64 rows", 4, 150, 64, 128, 2, 5, 0, -1, false, 3},
  };
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t h = c.unitRows * (3 + c.middleUnits) + c.leftOver;
    const size_t row = static_cast<size_t>(c.width) * c.planes;
    const Bytes tile = samplePixels(row * c.period, 13);
    Bytes pixels(row * h);
    for (int32_t y = 0; y < h; ++y) std::memcpy(&pixels[row * y], &tile[row * (y % c.period)], row);
    if (c.brokenRow >= 0) pixels[row * c.brokenRow + 5] ^= 0x40;
    const Bytes original = pixels;
    const PngPixels source = pngPixels(pixels, c.width, h, c.planes);
    PngEncodeSettings settings;
    // Units of at least the rows a piece reads before it, and groups of half.
    settings.pieceBytes = (row + 1) * c.unitRows * c.groupUnits * 2;
    settings.threads = 4;
    for (bool givingBack : {false, true}) {
      if (givingBack && !c.givingBack) continue;
      if (givingBack)
        settings.rowsDone = [&](int32_t rows) {
          std::memset(pixels.data(), 0xa5, static_cast<size_t>(rows) * source.stride);
        };
      size_t copies = 0;
      settings.piecesRepeated = &copies;
      Bytes file;
      ASSERT_EQ(encodeInto(source, settings, file), PngEncodeOutcome::done);
      EXPECT_EQ(copies, c.copies) << (givingBack ? "a piece looked at rows given back" : "");
      EXPECT_EQ(rowsOfStream(chunksOf(file), row, h), original);
      // And so GDI+ reads it.
      const std::string path = tempFile("repeated.png");
      writeFile(path, file);
      Image read;
      ASSERT_TRUE(loadWith(true, path, c.planes, read, error)) << error;
      EXPECT_EQ(packed(read), original);
      DeleteFileW(widen(path).c_str());
      pixels = original;
    }
  }
}

//--- Decoder -------------------------------------------------------------------

struct DecodeCase {
  const char* what;
  uint8_t type, depth;
  uint32_t width, height;
  int32_t planes;     // asked for; 0: the file's
  const char* extra;  // a chunk before the pixels, or null
};

// Every kind the host decodes itself gives GDI+'s pixels and planes, through
// every filter type and split compressed data; what it leaves to GDI+ too.
TEST(PngDecoder, GivesWhatGdiplusGives) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  const DecodeCase cases[] = {
      {"grey 8", PNG_COLOUR_GREY, 8, 33, 7, 0, nullptr},
      {"RGB 8", PNG_COLOUR_RGB, 8, 33, 7, 0, nullptr},
      {"RGBA 8", PNG_COLOUR_RGBA, 8, 5, 7, 0, nullptr},
      {"grey 16", PNG_COLOUR_GREY, 16, 33, 7, 0, nullptr},
      {"RGB 16", PNG_COLOUR_RGB, 16, 33, 7, 0, nullptr},
      {"RGBA 16", PNG_COLOUR_RGBA, 16, 5, 7, 0, nullptr},
      {"one column", PNG_COLOUR_RGB, 8, 1, 7, 0, nullptr},
      {"one row", PNG_COLOUR_RGBA, 8, 33, 1, 0, nullptr},
      {"RGB as 1 plane", PNG_COLOUR_RGB, 8, 33, 7, 1, nullptr},
      {"grey as 4 planes", PNG_COLOUR_GREY, 8, 33, 7, 4, nullptr},
      {"RGBA 16 as 5 planes", PNG_COLOUR_RGBA, 16, 5, 7, 5, nullptr},
      {"RGB with a text chunk", PNG_COLOUR_RGB, 8, 33, 7, 0, "tEXt"},
      {"RGB with transparency, left to GDI+", PNG_COLOUR_RGB, 8, 33, 7, 0, "tRNS"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t bpp = (c.type == PNG_COLOUR_GREY  ? 1
                        : c.type == PNG_COLOUR_RGB ? 3
                                                   : 4) *
                       c.depth / 8;
    const Bytes rows = samplePixels(bpp * c.width * c.height, c.width * 31 + c.type);
    const Bytes lines = filtered(rows, bpp * c.width, bpp, {0, 1, 2, 3, 4});
    Bytes extra;
    if (c.extra) {
      const Bytes transparent = {0, 7, 0, 20, 0, 30};  // one RGB colour
      extra = chunk(c.extra, std::string(c.extra) == "tRNS" ? transparent : Bytes{'a', 0, 'b'});
    }
    const std::string path = tempFile("decoded.png");
    writeFile(path, makePng(c.width, c.height, c.depth, c.type, lines, 3, extra));
    Image own, gdiplus;
    ASSERT_TRUE(loadWith(false, path, c.planes, own, error)) << error;
    ASSERT_TRUE(loadWith(true, path, c.planes, gdiplus, error)) << error;
    EXPECT_EQ(own.planes, gdiplus.planes);
    EXPECT_EQ(packed(own), packed(gdiplus));
    if (c.depth == 8 && c.planes == 0 && !c.extra) {
      EXPECT_EQ(packed(own), rows);
    }
    own = gdiplus = Image();
    DeleteFileW(widen(path).c_str());
  }
}

// Damaged or short files are refused with a message and leave no image.
TEST(PngDecoder, RefusesDamagedData) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  const uint32_t w = 40, h = 30;
  const Bytes rows = samplePixels(size_t{3} * w * h, 11);
  const Bytes lines = filtered(rows, 3 * w, 3, {0, 2, 4});
  const Bytes good = makePng(w, h, 8, PNG_COLOUR_RGB, lines, 1);
  const size_t idat = 8 + 25;  // the IDAT chunk's start
  const uint32_t idatLength = pngNumber(&good[idat]);

  Bytes garbled = good;  // the stream's middle overwritten, the checksum made right
  for (size_t i = idat + 8 + 40; i < idat + 8 + 60; ++i) garbled[i] = 0xff;
  putPngNumber(&garbled[idat + 8 + idatLength],
               static_cast<uint32_t>(crc32(0, &garbled[idat + 4], 4 + idatLength)));
  Bytes badChecksum = good;
  badChecksum[idat + 8 + idatLength] ^= 1;
  const Bytes cut(good.begin(), good.begin() + idat + 8 + idatLength / 2);
  const Bytes fewRows =
      makePng(w, h, 8, PNG_COLOUR_RGB, Bytes(lines.begin(), lines.begin() + lines.size() / 2), 1);
  Bytes unknownFilter = lines;
  unknownFilter[(3 * w + 1) * 5] = 7;

  const struct {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"garbled stream", garbled, "its compressed pixel data is damaged"},
      {"wrong checksum", badChecksum, "a chunk's checksum is wrong"},
      {"cut short", cut, "the file ends before its last row"},
      {"stream shorter than the image", fewRows, "its pixel data ends before the last row"},
      {"unknown filter", makePng(w, h, 8, PNG_COLOUR_RGB, unknownFilter, 2),
       "a row has an unknown filter"},
  };
  const std::string path = tempFile("damaged.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, c.file);
    Image image;
    EXPECT_FALSE(loadWith(false, path, 0, image, error));
    EXPECT_EQ(error.rfind("cannot decode " + path + ": " + c.message, 0), 0u) << error;
    EXPECT_EQ(image.data(), nullptr);
  }
  writeFile(path, good);
  Image image;
  EXPECT_TRUE(loadWith(false, path, 0, image, error)) << error;
  EXPECT_EQ(packed(image), rows);
  image = Image();
  DeleteFileW(widen(path).c_str());
}

}  // namespace
