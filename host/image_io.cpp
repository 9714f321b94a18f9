#include "host/image_io.h"

#include <windows.h>
// After <windows.h>:
#include <objidl.h>
// After <objidl.h>:
#include <gdiplus.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "colour/image_checks.h"
#include "host/file_stream.h"
#include "host/kept_threads.h"
#include "host/png_chunks.h"
#include "host/png_decode.h"
#include "host/png_encode.h"
#include "host/win_text.h"
#include "support/win32/scoped_handles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

std::string statusText(const char* what, Status status) {
  return std::string(what) + " (GDI+ status " + std::to_string(static_cast<int>(status)) + ")";
}

std::vector<ARGB> paletteOf(GpImage* image) {
  std::vector<ARGB> entries;
  INT size = 0;
  if (GdipGetImagePaletteSize(image, &size) != Ok || size < static_cast<INT>(sizeof(ColorPalette)))
    return entries;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  ColorPalette* palette = reinterpret_cast<ColorPalette*>(bytes.data());
  if (GdipGetImagePalette(image, palette, size) != Ok) return entries;
  UINT count = palette->Count;
  UINT room = (static_cast<UINT>(size) - offsetof(ColorPalette, Entries)) / sizeof(ARGB);
  if (count > room) count = room;
  entries.assign(palette->Entries, palette->Entries + count);
  return entries;
}

//--- Planes of a file --------------------------------------------------------

struct FormatFacts {
  bool grey;   // the file says greyscale
  bool alpha;  // the pixel format can carry transparency
};

FormatFacts factsOf(GpBitmap* bitmap) {
  PixelFormat format = PixelFormatUndefined;
  UINT flags = 0;
  GdipGetImagePixelFormat(bitmap, &format);
  GdipGetImageFlags(bitmap, &flags);
  FormatFacts facts = {
      (flags & ImageFlagsColorSpaceGRAY) != 0 || format == PixelFormat16bppGrayScale,
      (format & (PixelFormatAlpha | PixelFormatPAlpha)) != 0};
  if (format & PixelFormatIndexed) {
    // GDI+ reports some palette images as having alpha; the palette tells.
    std::vector<ARGB> palette = paletteOf(bitmap);
    bool allGrey = !palette.empty();
    bool transparent = false;
    for (ARGB c : palette) {
      uint8_t a = c >> 24, r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
      if (r != g || g != b) allGrey = false;
      if (a != 255) transparent = true;
    }
    facts.grey = facts.grey || allGrey;
    facts.alpha = transparent;
  }
  return facts;
}

uint8_t luminance(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// One row of locked pixels (memory order blue, green, red and, with 4 bytes
// a pixel, alpha) into planes.
void rowToPlanes(const uint8_t* in, int32_t bytesIn, int32_t width, int32_t planes, uint8_t* out) {
  if (planes == 3) {
    for (int32_t x = 0; x < width; ++x, in += bytesIn, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    return;
  }
  if (planes == 4 && bytesIn == 4) {
    for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = in[3];
    }
    return;
  }
  for (int32_t x = 0; x < width; ++x, in += bytesIn, out += planes) {
    uint8_t r = in[2], g = in[1], b = in[0], a = bytesIn == 4 ? in[3] : 255;
    if (planes <= 2) {
      out[0] = luminance(r, g, b);
      if (planes == 2) out[1] = a;
      continue;
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
    for (int32_t p = 4; p < planes; ++p) out[p] = 0;
  }
}

//--- Encoding ----------------------------------------------------------------

bool encoderFor(const std::string& path, CLSID& clsid, bool& isBmp, std::string& error) {
  std::string lower = path;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  isBmp = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".bmp") == 0;
  bool isPng = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
  if (!isBmp && !isPng) {
    error = "cannot write " + path + ": the output must end in .png or .bmp";
    return false;
  }
  const wchar_t* mime = isBmp ? L"image/bmp" : L"image/png";
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) == Ok && size > 0) {
    std::vector<uint8_t> bytes(size);
    ImageCodecInfo* codecs = reinterpret_cast<ImageCodecInfo*>(bytes.data());
    if (GdipGetImageEncoders(count, size, codecs) == Ok) {
      for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, mime) == 0) {
          clsid = codecs[i].Clsid;
          return true;
        }
      }
    }
  }
  error =
      std::string("cannot write ") + path + ": GDI+ has no " + (isBmp ? "BMP" : "PNG") + " encoder";
  return false;
}

// A bitmap in the file format of the buffer's planes, filled from it.
bool bitmapFromImage(const ::Image& image, ScopedGdipBitmap& holder, std::string& error) {
  int32_t planes = image.planes;
  PixelFormat format = planes == 1   ? PixelFormat8bppIndexed
                       : planes == 3 ? PixelFormat24bppRGB
                                     : PixelFormat32bppARGB;
  Status s =
      GdipCreateBitmapFromScan0(image.width, image.height, 0, format, nullptr, &holder.bitmap);
  if (s == OutOfMemory) return false;  // the caller tells it
  if (s != Ok) {
    error = statusText("cannot make the output bitmap", s);
    return false;
  }
  if (planes == 1) {
    std::vector<uint8_t> bytes(sizeof(ColorPalette) + 256 * sizeof(ARGB));
    ColorPalette* palette = reinterpret_cast<ColorPalette*>(bytes.data());
    palette->Flags = PaletteFlagsGrayScale;
    palette->Count = 256;
    for (ARGB i = 0; i < 256; ++i) palette->Entries[i] = 0xff000000u | (i << 16) | (i << 8) | i;
    s = GdipSetImagePalette(holder.bitmap, palette);
    if (s != Ok) {
      error = statusText("cannot set the grey palette", s);
      return false;
    }
  }
  ScopedBitmapLock bits(holder.bitmap, 0, 0, image.width, image.height, ImageLockModeWrite, format);
  if (bits.status == OutOfMemory) return false;
  if (!bits.locked) {
    error = "cannot lock the output bitmap";
    return false;
  }
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.row(y);
    uint8_t* out = bits.row(y);
    if (planes == 1) {
      std::memcpy(out, in, static_cast<size_t>(image.width));
      continue;
    }
    for (int32_t x = 0; x < image.width; ++x, in += planes) {
      if (planes == 2) {
        *out++ = in[0];
        *out++ = in[0];
        *out++ = in[0];
        *out++ = in[1];
        continue;
      }
      *out++ = in[2];
      *out++ = in[1];
      *out++ = in[0];
      if (planes >= 4) *out++ = in[3];
    }
  }
  return true;
}

std::string memoryText(uint64_t width, uint64_t height) {
  return "not enough memory for an image of " + std::to_string(width) + "x" +
         std::to_string(height);
}

std::string systemErrorText(DWORD code) {
  if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) return "the disk is full";
  if (code == ERROR_PATH_NOT_FOUND) return "its folder does not exist";
  if (code == ERROR_ACCESS_DENIED) return "permission denied";
  return "error " + std::to_string(code);
}

//--- Decoding ----------------------------------------------------------------

// What a file's header says, read before GDI+ decodes it: the size, so that
// an image too large to decode is told as such, and the planes a decode
// would give where the header alone decides them.
struct HeaderFacts {
  bool known = false;
  uint64_t width = 0, height = 0, bitsPerPixel = 0;
  int32_t planes = 0;   // 0: only decoding tells
  bool pngOwn = false;  // a PNG the host's own decoder may read
  PngHeader png = {};
};

uint32_t littleEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool readAt(HANDLE file, uint64_t at, uint8_t* bytes, DWORD count) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(at);
  DWORD got = 0;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) &&
         ReadFile(file, bytes, count, &got, nullptr) && got == count;
}

uint64_t fileSize(HANDLE file) {
  LARGE_INTEGER size = {};
  return GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

// The planes of a PNG of these forms, as GDI+ under Wine decodes them: grey
// 8 and 16 bits gives 1, RGB 8 bits 3, RGB 16 bits and RGBA 4. Palettes (their
// colours decide), grey with alpha, other depths, interlacing and a tRNS
// chunk (which may give transparency) are left to the decoder, and so is a
// file that does not end in IEND (cut short: the decoder tells it).
int32_t pngPlanes(HANDLE file, const uint8_t* h) {
  const uint8_t depth = h[24], type = h[25], interlace = h[28];
  if (pngNumber(h + 8) != 13 || h[26] != 0 || h[27] != 0 || interlace != 0 ||
      (depth != 8 && depth != 16))
    return 0;
  const int32_t planes = type == 0 ? 1 : type == 2 ? (depth == 8 ? 3 : 4) : type == 6 ? 4 : 0;
  if (planes == 0) return 0;
  uint8_t chunk[12];  // tRNS comes before the first IDAT
  for (uint64_t at = 33;; at += 12 + uint64_t{pngNumber(chunk)}) {
    if (!readAt(file, at, chunk, 8) || std::memcmp(chunk + 4, "tRNS", 4) == 0) return 0;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) break;
  }
  static const uint8_t kIend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  const uint64_t size = fileSize(file);
  if (size < sizeof kIend || !readAt(file, size - sizeof kIend, chunk, sizeof kIend)) return 0;
  return std::memcmp(chunk, kIend, sizeof kIend) == 0 ? planes : 0;
}

// A PNG's chunks before GDI+ goes through them (a chunk costs it a third of
// a millisecond under Wine): false when they pass the limits of
// colour/image_checks.h. A file cut short is left to the decoder.
bool pngChunksFit(HANDLE file) {
  PngChunkCount count;
  uint8_t chunk[8];
  const uint64_t size = fileSize(file);
  for (uint64_t at = 8; at + 8 <= size; at += 12 + uint64_t{pngNumber(chunk)}) {
    if (!readAt(file, at, chunk, 8)) break;
    if (!countPngChunk(count, pngNumber(chunk), chunk + 4)) return false;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
  }
  return true;
}

// An uncompressed bottom-up BMP of 24 or 32 bits with the usual 40-byte
// header gives 3 planes (GDI+ under Wine reads no alpha from it) when the
// file holds all its rows; any other is left to the decoder.
int32_t bmpPlanes(HANDLE file, const uint8_t* h, const HeaderFacts& facts) {
  const uint64_t bits = facts.bitsPerPixel;
  if (littleEndian(h + 14, 4) != 40 || littleEndian(h + 30, 4) != 0 || (bits != 24 && bits != 32) ||
      static_cast<int32_t>(littleEndian(h + 22, 4)) <= 0)
    return 0;
  const uint64_t rowBytes = (facts.width * bits + 31) / 32 * 4;
  return fileSize(file) >= littleEndian(h + 10, 4) + rowBytes * facts.height ? 3 : 0;
}

HeaderFacts headerFacts(HANDLE file) {
  uint8_t h[34] = {};
  DWORD got = 0;
  HeaderFacts facts;
  if (!ReadFile(file, h, sizeof h, &got, nullptr)) return facts;
  if (got >= 26 && std::memcmp(h, kPngSignature, 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0) {
    facts = {true, pngNumber(h + 16), pngNumber(h + 20), uint64_t{h[24]} * 4};
    facts.planes = pngPlanes(file, h);
    facts.pngOwn = got >= 33 && pngDecodable(h, facts.png);
  } else if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
    if (littleEndian(h + 14, 4) == 12) {
      facts = {true, littleEndian(h + 18, 2), littleEndian(h + 20, 2), littleEndian(h + 24, 2)};
    } else if (got >= 30) {
      int32_t height = static_cast<int32_t>(littleEndian(h + 22, 4));
      uint64_t rows =
          height < 0 ? uint64_t{0} - static_cast<int64_t>(height) : static_cast<uint64_t>(height);
      facts = {true, littleEndian(h + 18, 4), rows, littleEndian(h + 28, 2)};
      if (got >= 34) facts.planes = bmpPlanes(file, h, facts);
    }
  }
  LARGE_INTEGER zero = {};
  SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);
  return facts;
}

// Whether the address space has room for `bytes` in one block right now.
bool roomFor(uint64_t bytes) {
  if (bytes == 0) return true;
  if (bytes >= (uint64_t{1} << 32)) return false;
  void* block = VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE, PAGE_NOACCESS);
  if (!block) return false;
  VirtualFree(block, 0, MEM_RELEASE);
  return true;
}

std::string edgeText(const std::string& path, uint64_t width, uint64_t height) {
  return "cannot use " + path + ": " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels (each edge must be 1 to " + std::to_string(kMaxImageEdge) + ")";
}

bool edgesFit(uint64_t width, uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageEdge && height <= kMaxImageEdge;
}

// The rows locked at a time when GDI+ has to convert them: about 4 MiB.
int32_t bandRows(int32_t width, bool converted, int32_t height) {
  if (!converted) return height;
  int32_t rows = static_cast<int32_t>((4 << 20) / (static_cast<int64_t>(width) * 4));
  return rows < 1 ? 1 : rows > height ? height : rows;
}

//--- Output files --------------------------------------------------------------

// A new file beside `target`, made exclusively under a name of its own.
HANDLE createTempBeside(const std::wstring& target, std::wstring& tempPath) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter) + L".tmp";
    HANDLE file = CreateFileW(tempPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// Wine's BMP encoder leaves the palette out of the file size in the header
// (8-bit images), which strict readers refuse: set it to the real size.
void mendBmpSize(IStream* stream) {
  LARGE_INTEGER zero = {}, at = {};
  ULARGE_INTEGER end = {};
  if (stream->Seek(zero, STREAM_SEEK_END, &end) != S_OK || end.QuadPart < 6) return;
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(end.QuadPart >> (8 * i));
  at.QuadPart = 2;
  if (stream->Seek(at, STREAM_SEEK_SET, nullptr) == S_OK) stream->Write(bytes, 4, nullptr);
}

// The resolution GDI+ gives a bitmap it makes.
bool newBitmapResolution(REAL& x, REAL& y) {
  GpBitmap* probe = nullptr;
  if (GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat24bppRGB, nullptr, &probe) != Ok) return false;
  bool ok = GdipGetImageHorizontalResolution(probe, &x) == Ok &&
            GdipGetImageVerticalResolution(probe, &y) == Ok;
  GdipDisposeImage(probe);
  return ok;
}

}  // namespace

// The decoded file and the stream it was read from; an image that borrows
// its pixels keeps it locked. Or a block of the host's own that holds the
// pixels (rows padded to 4 bytes, as GDI+ keeps them, so that a bitmap can
// be laid over them): straight from the allocator, so it may pass 2 GiB.
struct DecodedBitmap {
  GpBitmap* bitmap = nullptr;
  IStream* stream = nullptr;
  BitmapData data = {};
  bool locked = false;
  void* own = nullptr;
  void unlock() {
    if (locked) GdipBitmapUnlockBits(bitmap, &data);
    locked = false;
  }
  ~DecodedBitmap() {
    unlock();
    if (bitmap) GdipDisposeImage(bitmap);
    if (stream) stream->Release();
    if (own) VirtualFree(own, 0, MEM_RELEASE);
  }
};

namespace {

// Red and blue change places in every pixel of a row: GDI+ keeps blue first.
void swapRedAndBlue(uint8_t* row, int32_t width, int32_t bytesPerPixel) {
  for (int32_t x = 0; x < width; ++x, row += bytesPerPixel) {
    uint8_t blue = row[0];
    row[0] = row[2];
    row[2] = blue;
  }
}

void swapRedAndBlue(::Image& image) {
  for (int32_t y = 0; y < image.height; ++y)
    swapRedAndBlue(image.row(y), image.width, image.planes);
}

bool loadDecoded(const std::string& path, DecodedBitmap& decoded, int32_t planes, ::Image& image,
                 std::string& error) {
  UINT width = 0, height = 0;
  GdipGetImageWidth(decoded.bitmap, &width);
  GdipGetImageHeight(decoded.bitmap, &height);
  if (!edgesFit(width, height)) {
    error = edgeText(path, width, height);
    return false;
  }
  const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  const std::string noMemory = "cannot read " + path + ": " + memoryText(w, h);
  FormatFacts facts = factsOf(decoded.bitmap);
  PixelFormat native = PixelFormatUndefined;
  GdipGetImagePixelFormat(decoded.bitmap, &native);
  // 24- and 32-bit pixels are read where GDI+ keeps them; any other format
  // is converted to 32-bit ARGB a band at a time, never the whole image.
  const PixelFormat format =
      native == PixelFormat24bppRGB ? PixelFormat24bppRGB : PixelFormat32bppARGB;
  const int32_t bytesIn = format == PixelFormat24bppRGB ? 3 : 4;
  const int32_t band = bandRows(w, format != native, h);

  // Calls rows(y, count, bits) for every band while it returns true; false
  // when a band cannot be locked.
  auto eachBand = [&](auto rows) {
    for (int32_t y = 0; y < h; y += band) {
      int32_t count = band < h - y ? band : h - y;
      ScopedBitmapLock bits(decoded.bitmap, 0, y, w, count, ImageLockModeRead, format);
      if (!bits.locked) {
        error = bits.status == OutOfMemory
                    ? noMemory
                    : "cannot decode " + path + ": its pixels cannot be read";
        return false;
      }
      if (!rows(y, count, bits)) break;
    }
    return true;
  };
  if (planes == 0) {
    bool transparent = false;
    if (facts.grey && bytesIn == 4) {
      bool read = eachBand([&](int32_t, int32_t count, const ScopedBitmapLock& bits) {
        for (int32_t y = 0; y < count && !transparent; ++y) {
          const uint8_t* row = bits.row(y);
          for (int32_t x = 0; x < w; ++x)
            if (row[4 * x + 3] != 255) transparent = true;
        }
        return !transparent;
      });
      if (!read) return false;
    }
    planes = facts.grey && !transparent ? 1 : facts.alpha ? 4 : 3;
  }
  image.width = w;
  image.height = h;
  image.planes = planes;

  if (format == native && planes == bytesIn) {
    GpRect rect = {0, 0, w, h};
    Status s = GdipBitmapLockBits(decoded.bitmap, &rect, ImageLockModeRead | ImageLockModeWrite,
                                  format, &decoded.data);
    if (s == OutOfMemory) {
      error = noMemory;
      return false;
    }
    decoded.locked = s == Ok;
    if (decoded.locked && decoded.data.Stride > 0) {
      image.borrowed = static_cast<uint8_t*>(decoded.data.Scan0);
      image.borrowedStride = decoded.data.Stride;
      swapRedAndBlue(image);
      return true;
    }
    decoded.unlock();
  }
  const size_t stride = static_cast<size_t>(image.stride());
  try {
    image.pixels.resize(stride * height);
  } catch (const std::bad_alloc&) {
    error = noMemory;
    return false;
  }
  return eachBand([&](int32_t top, int32_t count, const ScopedBitmapLock& bits) {
    for (int32_t y = 0; y < count; ++y)
      rowToPlanes(bits.row(y), bytesIn, w, planes, image.row(top + y));
    return true;
  });
}

// An image in a block of the host's own, zero-filled; false when the
// address space has no room for it.
bool ownImage(int32_t w, int32_t h, int32_t planes, ::Image& image) {
  image.width = w;
  image.height = h;
  image.planes = planes;
  const uint64_t stride = (static_cast<uint64_t>(w) * planes + 3) / 4 * 4;
  const uint64_t bytes = stride * static_cast<uint64_t>(h);
  if (bytes > 0xFFFF0000u) return false;
  std::shared_ptr<DecodedBitmap> block(new (std::nothrow) DecodedBitmap);
  if (!block) return false;
  block->own =
      VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!block->own) return false;
  image.borrowed = static_cast<uint8_t*>(block->own);
  image.borrowedStride = static_cast<int32_t>(stride);
  image.decoded = std::move(block);
  return true;
}

// Touches every page of a new block on every processor, so that the kernel
// hands them out in parallel rather than one fault at a time in the fill.
// Only for a block nothing else touches yet (its bytes stay zero).
void touchPages(uint8_t* block, size_t bytes) {
  // Each takes the next MiB until none is left. Only threads that wait
  // already help: a new one costs Wine about as long as the pages of 4 MiB.
  const size_t page = 4096, chunk = size_t{1} << 20;
  std::atomic<size_t> next{0};
  auto touch = [block, bytes, &next] {
    for (size_t from; (from = next.fetch_add(chunk)) < bytes;)
      for (size_t at = from; at < from + chunk && at < bytes; at += page) block[at] = 0;
  };
  std::vector<KeptJob*> helpers;
  try {
    const size_t most = std::min<size_t>(static_cast<size_t>(pngEncodeThreads()), bytes / chunk);
    helpers.reserve(most);
    while (helpers.size() + 1 < most) {
      KeptJob* job = startKeptJob(touch, true);
      if (!job) break;
      helpers.push_back(job);
    }
  } catch (const std::exception&) {
  }
  touch();
  for (KeptJob* job : helpers) joinKeptJob(job);
}

// The rows of a PNG of the kinds the host decodes itself, inflated into a
// block of its own. NotMine leaves the image empty, for GDI+ to decode.
PngDecodeOutcome loadOwnPng(const std::string& path, HANDLE file, const PngHeader& header,
                            int32_t planes, ::Image& image, std::string& error) {
  PngTarget target;
  target.planes = planes;
  bool room = true;
  target.row = [&](int32_t y) -> uint8_t* {
    if (!image.decoded) {
      room = ownImage(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
                      planes ? planes : header.planes, image);
      if (!room) return nullptr;
    }
    return image.row(y);
  };
  target.convert = [](const uint8_t* bgra, int32_t width, int32_t planes, uint8_t* out) {
    rowToPlanes(bgra, 4, width, planes, out);
  };
  std::string why;
  const PngDecodeOutcome outcome = decodePng(file, header, target, why);
  switch (outcome) {
    case PngDecodeOutcome::decoded:
    case PngDecodeOutcome::notMine:
      break;
    case PngDecodeOutcome::damaged:
      error = "cannot decode " + path + ": " + why;
      break;
    case PngDecodeOutcome::cutShort:
      error = "cannot decode " + path + ": the file ends before its last row";
      break;
    case PngDecodeOutcome::outOfMemory:
      error = "cannot read " + path + ": " + memoryText(header.width, header.height);
      break;
    case PngDecodeOutcome::readFailed:
      error = "cannot read " + path + " (" + systemErrorText(GetLastError()) + ")";
      break;
  }
  if (outcome != PngDecodeOutcome::decoded) image = ::Image();
  return outcome;
}

}  // namespace

bool startImageIo(std::string& error) {
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Status s = GdiplusStartup(&token, &input, nullptr);
  if (s != Ok) {
    error = statusText("cannot start GDI+", s);
    return false;
  }
  return true;
}

bool loadImage(const std::string& path, int32_t planes, ::Image& image, std::string& error,
               const Rect16* overwritten) {
  image = ::Image();
  HANDLE file =
      CreateFileW(longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                ? "cannot read " + path + ": no such file"
                : "cannot read " + path + ": " + systemErrorText(code);
    return false;
  }
  // Before the header's facts, whose walk to the first IDAT would meet them.
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t signature[8] = {};
  if (readAt(file, 0, signature, 8) && std::memcmp(signature, kPng, 8) == 0 &&
      !pngChunksFit(file)) {
    CloseHandle(file);
    error = "cannot decode " + path + ": more than " + std::to_string(kMaxPngAncillaryChunks) +
            " ancillary chunks, " + std::to_string(kMaxPngAncillaryBytes >> 20) +
            " MiB of them or " + std::to_string(kMaxPngChunks) +
            " chunks in all, which no image needs";
    return false;
  }
  LARGE_INTEGER start = {};
  SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
  HeaderFacts header = headerFacts(file);
  if (header.known && !edgesFit(header.width, header.height)) {
    CloseHandle(file);
    error = edgeText(path, header.width, header.height);
    return false;
  }
  const std::string noMemory =
      "cannot read " + path + ": " + memoryText(header.width, header.height);
  const Rect16* a = overwritten;
  if (a && header.planes != 0 && a->top <= 0 && a->left <= 0 &&
      int64_t{a->bottom} >= static_cast<int64_t>(header.height) &&
      int64_t{a->right} >= static_cast<int64_t>(header.width)) {
    CloseHandle(file);
    if (!ownImage(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
                  planes ? planes : header.planes, image)) {
      image = ::Image();
      error = noMemory;
      return false;
    }
    touchPages(image.data(), static_cast<size_t>(image.stride()) * image.height);
    return true;
  }
  // PATCHWERK_HOST_GDIPLUS_PNG in the environment leaves every PNG to GDI+
  // (the tests compare both decoders).
  if (header.pngOwn && GetEnvironmentVariableA("PATCHWERK_HOST_GDIPLUS_PNG", nullptr, 0) == 0) {
    const PngDecodeOutcome own = loadOwnPng(path, file, header.png, planes, image, error);
    if (own != PngDecodeOutcome::notMine) {
      CloseHandle(file);
      return own == PngDecodeOutcome::decoded;
    }
    LARGE_INTEGER zero = {};
    SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);
  }
  std::shared_ptr<DecodedBitmap> decoded(new (std::nothrow) DecodedBitmap);
  if (decoded) decoded->stream = FileStream::open(file);
  if (!decoded || !decoded->stream) {
    if (!decoded) CloseHandle(file);
    error = noMemory;
    return false;
  }
  Status s = GdipCreateBitmapFromStream(decoded->stream, &decoded->bitmap);
  if (s != Ok) {
    decoded->bitmap = nullptr;
    // A BMP that holds a compressed image says 0 bits: count 32.
    const uint64_t bits = header.bitsPerPixel ? header.bitsPerPixel : 32;
    const uint64_t bytes = header.width * header.height * ((bits + 7) / 8);
    if (s == OutOfMemory || (header.known && !roomFor(bytes)))
      error = noMemory;
    else
      error = "cannot decode " + path + ": not an image that GDI+ can read (status " +
              std::to_string(static_cast<int>(s)) + ")";
    return false;
  }
  if (!loadDecoded(path, *decoded, planes, image, error)) {
    image = ::Image();
    return false;
  }
  if (image.borrowed) image.decoded = std::move(decoded);
  return true;
}

namespace {

// Where a failed save leaves its message; the output stays as it was.
bool failedSave(const std::wstring& temp, std::string& error, const std::string& message) {
  DeleteFileW(temp.c_str());
  error = message;
  return false;
}

bool replaceOutput(const std::wstring& temp, const std::wstring& target) {
  return MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Encoded straight into a file of its own beside the output, which then
// takes the output's place: a failure anywhere leaves the output as it was.
HANDLE createOutput(const std::string& path, std::wstring& target, std::wstring& temp,
                    std::string& error) {
  target = longPath(path);
  HANDLE file = createTempBeside(target, temp);
  if (file == INVALID_HANDLE_VALUE)
    error = "cannot write " + path + ": " + systemErrorText(GetLastError());
  return file;
}

// The host's own encoder, from the buffer's rows as they are.
bool savePng(const std::string& path, ::Image& image, std::shared_ptr<DecodedBitmap>& decoded,
             const SaveProgress& progress, std::string& error) {
  std::wstring target, temp;
  HANDLE file = createOutput(path, target, temp, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  PngPixels pixels;
  pixels.width = image.width;
  pixels.height = image.height;
  pixels.planes = image.planes;
  pixels.data = image.data();
  pixels.stride = static_cast<size_t>(image.stride());
  PngEncodeSettings settings;
  REAL x = 0, y = 0;  // GDI+'s resolution for a bitmap it makes
  if (newBitmapResolution(x, y))
    settings.pixelsPerMetre = static_cast<uint32_t>(x * 10000.0 / 254.0 + 0.5);
  settings.progress = progress;
  // The image is spent by the save: a block of the host's own gives back
  // the rows the encoder is done with, as it goes.
  size_t given = 0;
  if (decoded && decoded->own)
    settings.rowsDone = [&](int32_t rows) {
      const size_t page = 4096, end = static_cast<size_t>(rows) * pixels.stride / page * page;
      if (end > given && VirtualFree(image.data() + given, end - given, MEM_DECOMMIT)) given = end;
    };
  DWORD code = 0;
  const PngEncodeOutcome outcome = encodePng(pixels, settings, [&](const uint8_t* b, size_t n) {
    for (DWORD done = 0; n > 0; b += done, n -= done) {
      const DWORD ask = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
      if (!WriteFile(file, b, ask, &done, nullptr) || done == 0) {
        code = GetLastError();
        return false;
      }
    }
    return true;
  });
  if (!CloseHandle(file) && code == 0 && outcome == PngEncodeOutcome::done) code = GetLastError();
  const int32_t width = image.width, height = image.height;
  image = ::Image();
  decoded.reset();  // the input is closed before it can be replaced (IN may be OUT)
  if (outcome == PngEncodeOutcome::stopped)
    return failedSave(temp, error, "cannot write " + path + ": the save was stopped");
  if (outcome == PngEncodeOutcome::outOfMemory)
    return failedSave(temp, error, "cannot write " + path + ": " + memoryText(width, height));
  if (outcome == PngEncodeOutcome::done && code == 0 && replaceOutput(temp, target)) return true;
  if (code == 0) code = GetLastError();
  return failedSave(temp, error, "cannot write " + path + ": " + systemErrorText(code));
}

}  // namespace

bool saveImage(const std::string& path, ::Image& image, std::string& error,
               const SaveProgress& progress) {
  CLSID clsid;
  bool isBmp = false;
  if (!encoderFor(path, clsid, isBmp, error)) return false;
  const std::string noMemory =
      "cannot write " + path + ": " + memoryText(image.width, image.height);
  std::shared_ptr<DecodedBitmap> decoded = std::move(image.decoded);
  if (!isBmp) return savePng(path, image, decoded, progress, error);
  // A borrowed image goes back into its bitmap, which is the one to encode;
  // one in a block of the host's gets a bitmap laid over its rows.
  ScopedGdipBitmap made;
  GpBitmap* source = nullptr;
  if (decoded && decoded->locked) {
    swapRedAndBlue(image);
    decoded->unlock();
    source = decoded->bitmap;
    image = ::Image();
    // The file gets the resolution of a new bitmap, as a converted image's does.
    REAL x = 0, y = 0;
    if (newBitmapResolution(x, y)) GdipBitmapSetResolution(source, x, y);
  } else if (decoded && decoded->own && (image.planes == 3 || image.planes == 4)) {
    swapRedAndBlue(image);
    const PixelFormat format = image.planes == 3 ? PixelFormat24bppRGB : PixelFormat32bppARGB;
    Status s = GdipCreateBitmapFromScan0(image.width, image.height, image.stride(), format,
                                         image.data(), &made.bitmap);
    if (s != Ok) {
      made.bitmap = nullptr;
      error = s == OutOfMemory ? noMemory : statusText("cannot make the output bitmap", s);
      return false;
    }
    source = made.bitmap;
    image = ::Image();
  } else {
    if (!bitmapFromImage(image, made, error)) {
      if (error.empty()) error = noMemory;
      return false;
    }
    source = made.bitmap;
  }

  std::wstring target, temp;
  HANDLE file = createOutput(path, target, temp, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  FileStream* stream = FileStream::open(file);
  if (!stream) return failedSave(temp, error, noMemory);
  Status s = GdipSaveImageToStream(source, stream, &clsid, nullptr);
  if (s == Ok && isBmp) mendBmpSize(stream);
  bool written = stream->close();
  DWORD code = stream->failedError();
  stream->Release();
  if (made.bitmap) GdipDisposeImage(made.bitmap);
  made.bitmap = nullptr;
  // The input file is closed before it can be replaced (IN may be OUT).
  decoded.reset();
  if (written && s == Ok && replaceOutput(temp, target)) return true;
  if (written && s == Ok) code = GetLastError();
  if (code != 0)
    return failedSave(temp, error, "cannot write " + path + ": " + systemErrorText(code));
  if (s == OutOfMemory) return failedSave(temp, error, noMemory);
  return failedSave(temp, error, statusText(("cannot encode " + path).c_str(), s));
}
