// The plug-in's image codec: GDI+ (flat API) decodes a PNG or BMP from
// memory. GDI+ is started for the one call and shut down again, so that the
// plug-in holds nothing between dialog runs; GDI+ counts nested starts, so a
// host that runs GDI+ itself is not disturbed. A BMP is held to what the file
// holds (colour/image_checks.h): GDI+ fills a missing palette with colours of
// its own.
#include "colour/image_decode.h"

#include "colour/image_checks.h"

// gdiplus.h needs what windows.h and objidl.h declare, in this order.
#include <windows.h>
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <cstring>

#include "support/memory.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

struct GdiplusSession {
  ULONG_PTR token = 0;
  bool started = false;
  GdiplusSession() {
    GdiplusStartupInput input;
    started = GdiplusStartup(&token, &input, nullptr) == Ok;
  }
  ~GdiplusSession() {
    if (started) GdiplusShutdown(token);
  }
};

// The file's bytes as a stream; the stream owns its copy of them.
IStream* streamOver(const uint8_t* bytes, int32_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, bytes, static_cast<size_t>(size));
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK) {
    GlobalFree(memory);
    return nullptr;
  }
  return stream;
}

bool decodeWithGdiplus(IStream* stream, DecodedImage& image) {
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromStream(stream, &bitmap) != Ok || !bitmap) return false;
  UINT width = 0, height = 0;
  GdipGetImageWidth(bitmap, &width);
  GdipGetImageHeight(bitmap, &height);
  bool decoded = false;
  if (width > 0 && height > 0 && static_cast<int64_t>(width) * height <= kMaxDecodedPixels) {
    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    auto* rgb = static_cast<uint8_t*>(allocBlock(3 * w * h));
    GpRect rect = {0, 0, w, h};
    BitmapData data = {};
    if (rgb &&
        GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat24bppRGB, &data) == Ok) {
      // 24-bit rows hold blue, green, red.
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(data.Scan0) + y * data.Stride;
        uint8_t* out = rgb + 3 * static_cast<size_t>(w) * y;
        for (int32_t x = 0; x < w; ++x, in += 3, out += 3) {
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
        }
      }
      GdipBitmapUnlockBits(bitmap, &data);
      image = DecodedImage{w, h, h, rgb};
      decoded = true;
    } else {
      freeBlock(rgb);
    }
  }
  GdipDisposeImage(bitmap);
  return decoded;
}

}  // namespace

bool decodeImage(const uint8_t* bytes, int32_t size, DecodedImage& image) {
  image = DecodedImage{};
  if (!looksLikeImage(bytes, size)) return false;
  GdiplusSession session;
  if (!session.started) return false;
  IStream* stream = streamOver(bytes, size);
  if (!stream) return false;
  const bool decoded = decodeWithGdiplus(stream, image);
  stream->Release();
  return decoded && keepRowsOfTheFile(bytes, size, image);
}
