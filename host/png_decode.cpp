#include "host/png_decode.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/png_chunks.h"

namespace {

int32_t channelsOf(uint8_t type) {
  return type == PNG_COLOUR_GREY ? 1 : type == PNG_COLOUR_RGB ? 3 : 4;
}

// Buffered reading of the file from its start.
struct Reader {
  HANDLE file;
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0, at = 0;
  bool failed = false;  // a read error, not the end of the file
  static constexpr size_t kBytes = size_t{1} << 20;

  bool fill() {
    if (at < size) return true;
    DWORD got = 0;
    at = size = 0;
    if (!ReadFile(file, buffer.get(), kBytes, &got, nullptr)) {
      failed = true;
      return false;
    }
    size = got;
    return got > 0;
  }
  // Up to n bytes where they lie; count says how many.
  const uint8_t* some(size_t n, size_t& count) {
    if (!fill()) return nullptr;
    count = size - at < n ? size - at : n;
    const uint8_t* p = buffer.get() + at;
    at += count;
    return p;
  }
  bool take(uint8_t* out, size_t n, uLong* crc = nullptr) {
    while (n > 0) {
      size_t count = 0;
      const uint8_t* p = some(n, count);
      if (!p) return false;
      if (out) std::memcpy(out, p, count), out += count;
      if (crc) *crc = crc32(*crc, p, static_cast<uInt>(count));
      n -= count;
    }
    return true;
  }
};

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes a row's filter in place; prev is the row above unfiltered, or null.
bool unfilter(uint8_t* row, const uint8_t* prev, uint8_t filter, size_t n, size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prev)
        for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        row[i] = static_cast<uint8_t>(row[i] + ((left + up) >> 1));
      }
      return true;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        const int corner = i >= bpp && prev ? prev[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + paeth(left, up, corner));
      }
      return true;
    default:
      return false;
  }
}

// A row of the file, unfiltered, as 8-bit blue, green, red, alpha.
void toBgra(const uint8_t* in, const PngHeader& h, uint8_t* out) {
  const int32_t channels = channelsOf(h.colourType), step = h.depth / 8;
  for (uint32_t x = 0; x < h.width; ++x, out += 4, in += channels * step) {
    const uint8_t r = in[0], g = channels > 1 ? in[step] : r, b = channels > 1 ? in[2 * step] : r;
    out[0] = b;
    out[1] = g;
    out[2] = r;
    out[3] = channels == 4 ? in[3 * step] : 255;
  }
}

struct ZStream {
  z_stream z = {};
  bool started = false;
  ~ZStream() {
    if (started) inflateEnd(&z);
  }
};

}  // namespace

bool pngDecodable(const uint8_t* h, PngHeader& header) {
  if (std::memcmp(h, kPngSignature, 8) != 0 || pngNumber(h + 8) != 13 ||
      std::memcmp(h + 12, "IHDR", 4) != 0)
    return false;
  header.width = pngNumber(h + 16);
  header.height = pngNumber(h + 20);
  header.depth = h[24];
  header.colourType = h[25];
  const bool kind = header.colourType == PNG_COLOUR_GREY || header.colourType == PNG_COLOUR_RGB ||
                    header.colourType == PNG_COLOUR_RGBA;
  if (!kind || (header.depth != 8 && header.depth != 16) || h[26] != 0 || h[27] != 0 || h[28] != 0)
    return false;
  header.planes = header.colourType == PNG_COLOUR_GREY                       ? 1
                  : header.colourType == PNG_COLOUR_RGB && header.depth == 8 ? 3
                                                                             : 4;
  return header.width > 0 && header.height > 0;
}

PngDecodeOutcome decodePng(HANDLE file, const PngHeader& h, const PngTarget& target,
                           std::string& why) {
  Reader in{file, std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[Reader::kBytes])};
  if (!in.buffer) return PngDecodeOutcome::outOfMemory;
  LARGE_INTEGER zero = {};
  SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);
  const auto cut = [&] {
    return in.failed ? PngDecodeOutcome::readFailed : PngDecodeOutcome::cutShort;
  };
  const auto damaged = [&](const char* what) {
    why = what;
    return PngDecodeOutcome::damaged;
  };
  uint8_t signature[8];
  if (!in.take(signature, 8)) return cut();

  const int32_t planes = target.planes ? target.planes : h.planes;
  const int32_t bpp = channelsOf(h.colourType) * h.depth / 8;
  const size_t rowBytes = static_cast<size_t>(h.width) * bpp;
  // 8-bit pixels whose planes are the file's own are inflated into the image;
  // any other goes through a row of the file's and one of 4-byte pixels.
  const bool direct = h.depth == 8 && planes == bpp;
  std::vector<uint8_t> rows, bgra;
  try {
    if (!direct) rows.resize(2 * rowBytes), bgra.resize(4 * static_cast<size_t>(h.width));
  } catch (const std::bad_alloc&) {
    return PngDecodeOutcome::outOfMemory;
  }

  ZStream zs;
  uint32_t y = 0;
  size_t got = 0;  // bytes of the current line (filter byte, then the row)
  uint8_t filter = 0;
  uint8_t* line = nullptr;  // where the current row goes
  const uint8_t* above = nullptr;
  bool seenPixels = false;
  bool full = false;  // the last inflate filled its room: it may hold more
  for (;;) {
    uint8_t head[8];
    if (!in.take(head, 8)) return cut();
    const uint32_t length = pngNumber(head);
    const bool idat = std::memcmp(head + 4, "IDAT", 4) == 0;
    if (length > 0x7fffffffu) return damaged("a chunk is longer than a PNG allows");
    if (!seenPixels && !idat &&
        (std::memcmp(head + 4, "PLTE", 4) == 0 || std::memcmp(head + 4, "tRNS", 4) == 0))
      return PngDecodeOutcome::notMine;
    if (std::memcmp(head + 4, "IEND", 4) == 0)
      return seenPixels ? damaged("its pixel data ends before the last row")
                        : damaged("it has no pixel data");
    uLong crc = crc32(0, head + 4, 4);
    const bool critical = (head[4] & 0x20) == 0;
    if (!idat) {
      if (!in.take(nullptr, length, critical ? &crc : nullptr)) return cut();
    } else {
      if (!seenPixels) {
        seenPixels = true;
        if (inflateInit(&zs.z) != Z_OK) return PngDecodeOutcome::outOfMemory;
        zs.started = true;
      }
      for (uint32_t left = length; left > 0;) {
        size_t count = 0;
        const uint8_t* p = in.some(left, count);
        if (!p) return cut();
        left -= static_cast<uint32_t>(count);
        crc = crc32(crc, p, static_cast<uInt>(count));
        zs.z.next_in = const_cast<Bytef*>(p);
        zs.z.avail_in = static_cast<uInt>(count);
        while ((zs.z.avail_in > 0 || full) && y < h.height) {
          if (got == 0) {
            zs.z.next_out = &filter;
            zs.z.avail_out = 1;
          } else {
            if (got == 1) {
              line = direct ? target.row(static_cast<int32_t>(y)) : &rows[(y & 1) * rowBytes];
              if (!line) return PngDecodeOutcome::outOfMemory;
            }
            zs.z.next_out = line + (got - 1);
            zs.z.avail_out = static_cast<uInt>(rowBytes - (got - 1));
          }
          const uInt room = zs.z.avail_out;
          const int status = inflate(&zs.z, Z_NO_FLUSH);
          got += room - zs.z.avail_out;
          full = zs.z.avail_out == 0;
          if (status == Z_MEM_ERROR) return PngDecodeOutcome::outOfMemory;
          if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
            why = std::string("its compressed pixel data is damaged (") +
                  (zs.z.msg ? zs.z.msg : "zlib") + ")";
            return PngDecodeOutcome::damaged;
          }
          if (status == Z_STREAM_END && got < rowBytes + 1)
            return damaged("its pixel data ends before the last row");
          if (got < rowBytes + 1) continue;
          if (!unfilter(line, above, filter, rowBytes, static_cast<size_t>(bpp)))
            return damaged("a row has an unknown filter");
          if (!direct) {
            uint8_t* out = target.row(static_cast<int32_t>(y));
            if (!out) return PngDecodeOutcome::outOfMemory;
            toBgra(line, h, bgra.data());
            target.convert(bgra.data(), static_cast<int32_t>(h.width), planes, out);
          }
          above = line;
          got = 0;
          ++y;
        }
        // What follows the last row is read for the checksum alone.
      }
    }
    uint8_t stored[4];
    if (!in.take(stored, 4)) return cut();
    if (critical && pngNumber(stored) != static_cast<uint32_t>(crc))
      return damaged("a chunk's checksum is wrong");
    if (y == h.height) return PngDecodeOutcome::decoded;
  }
}
