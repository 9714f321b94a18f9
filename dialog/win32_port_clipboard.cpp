// The Win32 port's system clipboard: a pattern goes there as a device-
// independent bitmap (CF_DIB, 24 bits, bottom-up as the format has it) with
// its name as CF_TEXT; a bitmap of any DIB format is read back through GDI,
// which converts it into 24-bit rows, and one offered only as "PNG" through
// GDI+. A copy also goes there as "PNG" (dialog/clipboard_png.h).
#include <windows.h>

#include <cstring>

#include "colour/image_checks.h"
#include "colour/image_decode.h"
#include "dialog/clipboard_png.h"
#include "dialog/win32_port.h"
#include "support/win32/scoped_handles.h"

namespace {

HGLOBAL globalCopy(const void* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(memory);
  return memory;
}

// Hands a block to the clipboard, which then owns it; frees it otherwise.
bool setData(UINT format, HGLOBAL memory) {
  if (!memory) return false;
  if (SetClipboardData(format, memory)) return true;
  GlobalFree(memory);
  return false;
}

int32_t stride24(int32_t width) { return (3 * width + 3) & ~3; }

// The pixels of a packed DIB whose header, colour table and pixels lie
// within its block (colour/image_checks.h), as top-down RGB, converted by GDI.
bool dibToRgb(const BITMAPINFO* dib, const DibFacts& facts, uint8_t* rgb) {
  const int32_t width = facts.width, height = facts.height;
  BITMAPINFO target = {};
  target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  target.bmiHeader.biWidth = width;
  target.bmiHeader.biHeight = -height;  // top-down
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 24;
  target.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedWindowContext screen(nullptr);
  ScopedMemoryContext memory(screen.handle);
  ScopedGdiObject<HBITMAP> section(
      CreateDIBSection(memory.handle, &target, DIB_RGB_COLORS, &bits, nullptr, 0));
  bool done = false;
  if (section.handle && bits) {
    ScopedSelection selected(memory.handle, section.handle);
    const auto* pixels = reinterpret_cast<const uint8_t*>(dib) + facts.pixelOffset;
    done = SetDIBitsToDevice(memory.handle, 0, 0, width, height, 0, 0, 0, height, pixels, dib,
                             DIB_RGB_COLORS) != 0;
    GdiFlush();
    for (int32_t y = 0; done && y < height; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(bits) + y * stride24(width);
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* out = rgb + 3 * (y * width + x);
        out[0] = row[3 * x + 2];
        out[1] = row[3 * x + 1];
        out[2] = row[3 * x];
      }
    }
  }
  return done;
}

}  // namespace

bool Win32Port::putClipboardImage(const uint8_t* rgb, int32_t width, int32_t height,
                                  const char* text) {
  // A packed DIB: the header, then the rows bottom-up, blue, green, red, each
  // padded to 4 bytes.
  const int32_t stride = stride24(width);
  const size_t size = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!memory) return false;
  auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
  if (!bytes) {
    GlobalFree(memory);
    return false;
  }
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(stride) * height;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bytes + sizeof(BITMAPINFOHEADER) + (height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* pixel = rgb + 3 * (y * width + x);
      row[3 * x] = pixel[2];
      row[3 * x + 1] = pixel[1];
      row[3 * x + 2] = pixel[0];
    }
  }
  GlobalUnlock(memory);

  ScopedClipboard clipboard(dialog);
  if (!clipboard.open || !EmptyClipboard()) {
    GlobalFree(memory);
    return false;
  }
  const bool image = setData(CF_DIB, memory);
  // Beside it, for the programs that take only PNG; a failure here costs
  // them the image, not the dialog the copy.
  if (const UINT png = RegisterClipboardFormatA("PNG")) setData(png, pngBlock(rgb, width, height));
  const bool named = !text || setData(CF_TEXT, globalCopy(text, std::strlen(text) + 1));
  return image && named;
}

uint32_t Win32Port::clipboardSequence() { return GetClipboardSequenceNumber(); }

namespace {

// The clipboard's DIB: its size, and its pixels when they fit `capacity`.
bool readDib(int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity) {
  HANDLE data = GetClipboardData(CF_DIB);
  if (!data) return false;
  const size_t size = GlobalSize(data);
  const auto* dib = static_cast<const BITMAPINFO*>(GlobalLock(data));
  if (!dib) return false;
  // A bitmap shorter than its header says is none: its pixels would come
  // from memory behind the block.
  DibFacts facts;
  bool found = false;
  if (packedDibFits(reinterpret_cast<const uint8_t*>(dib), size, facts) &&
      facts.headerSize >= sizeof(BITMAPINFOHEADER)) {
    width = facts.width;
    height = facts.height;
    found = static_cast<int64_t>(3) * width * height > capacity || dibToRgb(dib, facts, rgb);
  }
  GlobalUnlock(data);
  return found;
}

// The clipboard's "PNG", which Wine makes of an X client's image/png and
// many programs offer alone: decoded by the core's image reader (GDI+).
bool readPng(UINT format, int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity) {
  HANDLE data = GetClipboardData(format);
  if (!data) return false;
  const size_t size = GlobalSize(data);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
  if (!bytes) return false;
  DecodedImage image{};
  const bool decoded = size <= static_cast<size_t>(INT32_MAX) &&
                       decodeImage(bytes, static_cast<int32_t>(size), image);
  GlobalUnlock(data);
  if (!decoded) return false;
  width = image.width;
  height = image.height;
  const size_t pixels = 3 * static_cast<size_t>(width) * height;
  if (pixels <= static_cast<size_t>(capacity)) {
    if (image.rows == image.height)
      std::memcpy(rgb, image.rgb, pixels);
    else
      std::memset(rgb, 0, pixels);
  }
  freeDecodedImage(image);
  return true;
}

}  // namespace

bool Win32Port::clipboardImage(int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity,
                               char* text, int textCapacity) {
  if (textCapacity > 0) text[0] = 0;
  const UINT png = RegisterClipboardFormatA("PNG");
  const bool dib = IsClipboardFormatAvailable(CF_DIB);
  if (!dib && !(png && IsClipboardFormatAvailable(png))) return false;
  ScopedClipboard clipboard(dialog);
  if (!clipboard.open) return false;
  const bool found =
      dib ? readDib(width, height, rgb, capacity) : readPng(png, width, height, rgb, capacity);
  if (found && textCapacity > 0) {
    HANDLE named = GetClipboardData(CF_TEXT);
    const char* chars = named ? static_cast<const char*>(GlobalLock(named)) : nullptr;
    if (chars) {
      const size_t most = GlobalSize(named);
      size_t n = 0;
      while (n < most && n + 1 < static_cast<size_t>(textCapacity) && chars[n]) ++n;
      std::memcpy(text, chars, n);
      text[n] = 0;
      GlobalUnlock(named);
    }
  }
  return found;
}
