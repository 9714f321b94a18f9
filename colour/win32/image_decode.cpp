// The plug-in's image codec: GDI+ (flat API) decodes a PNG or BMP from
// memory, held to the checks of colour/image_checks.h before it sees them.
// GDI+ is started for the one call and shut down again, so that the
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
#include "support/win32/scoped_handles.h"
#include "support/win32/stream_interface.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The file's bytes as a read-only stream that never reads past them: a
// position behind the end reads nothing (the system's stream over a global
// block reads on past its end from there).
class BytesStream final : public IStream {
 public:
  BytesStream(const uint8_t* bytes, ULONG size) : bytes_(bytes), size_(size) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return queryStreamInterface(this, iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  // The stream lives on the decoder's stack frame: the last release frees nothing.
  ULONG STDMETHODCALLTYPE Release() override {
    return static_cast<ULONG>(InterlockedDecrement(&refs_));
  }
  HRESULT STDMETHODCALLTYPE Read(void* data, ULONG count, ULONG* done) override {
    const ULONG left = at_ < size_ ? static_cast<ULONG>(size_ - at_) : 0;
    const ULONG n = count < left ? count : left;
    if (n > 0) std::memcpy(data, bytes_ + at_, n);
    at_ += n;
    if (done) *done = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* done) override {
    if (done) *done = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* to) override {
    LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                    : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(at_)
                    : origin == STREAM_SEEK_END ? static_cast<LONGLONG>(size_)
                                                : -1;
    if (base < 0) return STG_E_INVALIDFUNCTION;
    const LONGLONG target = base + move.QuadPart;
    if (target < 0 || (move.QuadPart > 0 && target < base)) return STG_E_INVALIDFUNCTION;
    at_ = static_cast<ULONGLONG>(target);
    if (to) to->QuadPart = at_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override {
    if (copy) *copy = nullptr;
    return E_NOTIMPL;
  }

 private:
  LONG refs_ = 1;
  const uint8_t* bytes_;
  ULONGLONG size_;
  ULONGLONG at_ = 0;
};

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
  if (!looksLikeImage(bytes, size) || !imageBytesFit(bytes, size)) return false;
  ScopedGdiplus session;
  if (!session.started) return false;
  BytesStream stream(bytes, static_cast<ULONG>(size));
  const bool decoded = decodeWithGdiplus(&stream, image);
  return decoded && keepRowsOfTheFile(bytes, size, image);
}
