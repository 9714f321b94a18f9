#include "dialog/clipboard_png.h"

// gdiplus.h needs what windows.h and objidl.h declare, in this order.
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <cstring>
#include <cwchar>
#include <vector>

#include "support/win32/scoped_handles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
bool pngEncoder(CLSID& clsid) {
  UINT count = 0, bytes = 0;
  if (GdipGetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) return false;
  std::vector<uint8_t> buffer(bytes);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, bytes, codecs) != Ok) return false;
  for (UINT i = 0; i < count; ++i)
    if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  return false;
}

// The stream's bytes in a block of their own size: the stream's block may be
// larger, and a reader would take what follows the PNG for part of it.
HGLOBAL exactCopy(IStream* stream) {
  STATSTG facts = {};
  if (stream->Stat(&facts, STATFLAG_NONAME) != S_OK || facts.cbSize.QuadPart == 0 ||
      facts.cbSize.QuadPart > 1u << 24)
    return nullptr;
  const ULONG size = static_cast<ULONG>(facts.cbSize.QuadPart);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* target = block ? GlobalLock(block) : nullptr;
  ULONG read = 0;
  const LARGE_INTEGER start = {};
  const bool copied = target && stream->Seek(start, STREAM_SEEK_SET, nullptr) == S_OK &&
                      stream->Read(target, size, &read) == S_OK && read == size;
  if (target) GlobalUnlock(block);
  if (copied) return block;
  if (block) GlobalFree(block);
  return nullptr;
}
}  // namespace

HGLOBAL pngBlock(const uint8_t* rgb, int32_t width, int32_t height) {
  ScopedGdiplus gdiplus;
  if (!gdiplus.started) return nullptr;
  HGLOBAL block = nullptr;
  const INT stride = (3 * width + 3) & ~3;
  std::vector<uint8_t> bgr(static_cast<size_t>(stride) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) bgr[y * stride + 3 * x + c] = rgb[3 * (y * width + x) + 2 - c];
  ScopedGdipBitmap bitmap;
  IStream* stream = nullptr;
  CLSID png;
  if (pngEncoder(png) &&
      GdipCreateBitmapFromScan0(width, height, stride, PixelFormat24bppRGB, bgr.data(),
                                &bitmap.bitmap) == Ok &&
      CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK &&
      GdipSaveImageToStream(bitmap.bitmap, stream, &png, nullptr) == Ok)
    block = exactCopy(stream);
  if (stream) stream->Release();
  return block;
}
