#include "host/image_io.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>

#include "host/win_text.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

//--- GDI+ objects ------------------------------------------------------------

struct BitmapHolder {
  GpBitmap* bitmap = nullptr;
  ~BitmapHolder() {
    if (bitmap) GdipDisposeImage(bitmap);
  }
};

struct StreamHolder {
  IStream* stream = nullptr;
  ~StreamHolder() {
    if (stream) stream->Release();
  }
};

// Locks the whole bitmap in `format`; unlocks on destruction.
struct LockedBits {
  GpBitmap* bitmap;
  BitmapData data = {};
  bool locked = false;
  LockedBits(GpBitmap* b, int32_t width, int32_t height, UINT mode, PixelFormat format)
      : bitmap(b) {
    GpRect rect = {0, 0, width, height};
    locked = GdipBitmapLockBits(bitmap, &rect, mode, format, &data) == Ok;
  }
  ~LockedBits() {
    if (locked) GdipBitmapUnlockBits(bitmap, &data);
  }
  uint8_t* row(int32_t y) const { return static_cast<uint8_t*>(data.Scan0) + y * data.Stride; }
};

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
  FormatFacts facts = {(flags & ImageFlagsColorSpaceGRAY) != 0 ||
                           format == PixelFormat16bppGrayScale,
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

// One pixel of 32-bit ARGB (memory order blue, green, red, alpha) into planes.
void toPlanes(const uint8_t* bgra, int32_t planes, uint8_t* out) {
  uint8_t r = bgra[2], g = bgra[1], b = bgra[0], a = bgra[3];
  if (planes <= 2) {
    out[0] = luminance(r, g, b);
    if (planes == 2) out[1] = a;
    return;
  }
  out[0] = r;
  out[1] = g;
  out[2] = b;
  if (planes >= 4) out[3] = a;
  for (int32_t p = 4; p < planes; ++p) out[p] = 0;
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
  error = std::string("cannot write ") + path + ": GDI+ has no " + (isBmp ? "BMP" : "PNG") +
          " encoder";
  return false;
}

// A bitmap in the file format of the buffer's planes, filled from it.
bool bitmapFromImage(const ::Image& image, BitmapHolder& holder, std::string& error) {
  int32_t planes = image.planes;
  PixelFormat format = planes == 1   ? PixelFormat8bppIndexed
                       : planes == 3 ? PixelFormat24bppRGB
                                     : PixelFormat32bppARGB;
  Status s = GdipCreateBitmapFromScan0(image.width, image.height, 0, format, nullptr, &holder.bitmap);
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
  LockedBits bits(holder.bitmap, image.width, image.height, ImageLockModeWrite, format);
  if (!bits.locked) {
    error = "cannot lock the output bitmap";
    return false;
  }
  int32_t stride = image.stride();
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.pixels.data() + static_cast<size_t>(y) * stride;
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

bool writeWholeFile(const std::string& path, const uint8_t* data, size_t size, std::string& error) {
  std::wstring wide = widen(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot create " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  ok = CloseHandle(file) && ok;
  if (!ok) {
    error = "cannot write " + path + " (error " + std::to_string(GetLastError()) + ")";
    DeleteFileW(wide.c_str());
  }
  return ok != 0;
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

bool loadImage(const std::string& path, int32_t planes, ::Image& image, std::string& error) {
  std::wstring wide = widen(path);
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = "cannot read " + path + ": no such file";
    return false;
  }
  BitmapHolder holder;
  Status s = GdipCreateBitmapFromFile(wide.c_str(), &holder.bitmap);
  if (s != Ok) {
    error = "cannot decode " + path + ": not an image that GDI+ can read (status " +
            std::to_string(static_cast<int>(s)) + ")";
    return false;
  }
  UINT width = 0, height = 0;
  GdipGetImageWidth(holder.bitmap, &width);
  GdipGetImageHeight(holder.bitmap, &height);
  if (width == 0 || height == 0 || width > kMaxImageEdge || height > kMaxImageEdge) {
    error = "cannot use " + path + ": " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels (each edge must be 1 to " + std::to_string(kMaxImageEdge) + ")";
    return false;
  }
  FormatFacts facts = factsOf(holder.bitmap);
  LockedBits bits(holder.bitmap, static_cast<int32_t>(width), static_cast<int32_t>(height),
                  ImageLockModeRead, PixelFormat32bppARGB);
  if (!bits.locked) {
    error = "cannot decode " + path + ": its pixels cannot be read";
    return false;
  }
  if (planes == 0) {
    bool transparent = false;
    for (UINT y = 0; y < height && !transparent; ++y) {
      const uint8_t* row = bits.row(static_cast<int32_t>(y));
      for (UINT x = 0; x < width; ++x)
        if (row[4 * x + 3] != 255) transparent = true;
    }
    planes = facts.grey && !transparent ? 1 : facts.alpha ? 4 : 3;
  }
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.planes = planes;
  image.pixels.assign(static_cast<size_t>(image.stride()) * height, 0);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = bits.row(y);
    uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * image.stride();
    for (int32_t x = 0; x < image.width; ++x, in += 4, out += planes) toPlanes(in, planes, out);
  }
  return true;
}

bool saveImage(const std::string& path, const ::Image& image, std::string& error) {
  CLSID clsid;
  bool isBmp = false;
  if (!encoderFor(path, clsid, isBmp, error)) return false;
  BitmapHolder holder;
  if (!bitmapFromImage(image, holder, error)) return false;

  // Encode into memory first, so that a failed encode leaves no file behind.
  StreamHolder memory;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &memory.stream) != S_OK) {
    error = "cannot write " + path + ": out of memory";
    return false;
  }
  Status s = GdipSaveImageToStream(holder.bitmap, memory.stream, &clsid, nullptr);
  if (s != Ok) {
    error = statusText(("cannot encode " + path).c_str(), s);
    return false;
  }
  STATSTG stat = {};
  HGLOBAL global = nullptr;
  if (memory.stream->Stat(&stat, STATFLAG_NONAME) != S_OK ||
      GetHGlobalFromStream(memory.stream, &global) != S_OK) {
    error = "cannot encode " + path + ": the encoded stream is unreadable";
    return false;
  }
  size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
  uint8_t* data = static_cast<uint8_t*>(GlobalLock(global));
  if (!data) {
    error = "cannot encode " + path + ": the encoded stream is unreadable";
    return false;
  }
  // Wine's BMP encoder leaves the palette out of the file size in the header
  // (8-bit images), which strict readers refuse: set it to the real size.
  if (isBmp && size >= 6) {
    uint32_t total = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i) data[2 + i] = static_cast<uint8_t>(total >> (8 * i));
  }
  bool ok = writeWholeFile(path, data, size, error);
  GlobalUnlock(global);
  return ok;
}
