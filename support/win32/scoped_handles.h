#ifndef PATCHWERK_SUPPORT_WIN32_SCOPED_HANDLES_H
#define PATCHWERK_SUPPORT_WIN32_SCOPED_HANDLES_H
// What the Win32 edge holds for the length of a scope and gives back on every
// way out: GDI objects, device contexts and selections, the clipboard, GDI+
// and its bitmaps. One type for each kind, none copied.
// gdiplus.h needs what windows.h and objidl.h declare, in this order.
#include <windows.h>
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <cstdint>

struct NotCopied {
  NotCopied() = default;
  NotCopied(const NotCopied&) = delete;
  NotCopied& operator=(const NotCopied&) = delete;
};

// A brush, a bitmap, a pen or a section: DeleteObject.
template <class Handle>
struct ScopedGdiObject : NotCopied {
  Handle handle;
  explicit ScopedGdiObject(Handle object) : handle(object) {}
  ~ScopedGdiObject() {
    if (handle) DeleteObject(handle);
  }
};

// A memory context like `like` (nullptr: like the screen): DeleteDC.
struct ScopedMemoryContext : NotCopied {
  HDC handle;
  explicit ScopedMemoryContext(HDC like) : handle(CreateCompatibleDC(like)) {}
  ~ScopedMemoryContext() {
    if (handle) DeleteDC(handle);
  }
};

// A window's context (nullptr: the screen's): ReleaseDC.
struct ScopedWindowContext : NotCopied {
  HWND window;
  HDC handle;
  explicit ScopedWindowContext(HWND w) : window(w), handle(GetDC(w)) {}
  ~ScopedWindowContext() {
    if (handle) ReleaseDC(window, handle);
  }
};

// An object selected into a context; the one it replaced goes back.
struct ScopedSelection : NotCopied {
  HDC context;
  HGDIOBJ previous;
  ScopedSelection(HDC c, HGDIOBJ object) : context(c), previous(SelectObject(c, object)) {}
  ~ScopedSelection() {
    if (previous) SelectObject(context, previous);
  }
};

// The clipboard, open for the scope when `open`. Another program may hold it
// for a moment, so the open is tried a few times.
struct ScopedClipboard : NotCopied {
  bool open = false;
  explicit ScopedClipboard(HWND owner) {
    for (int tries = 0; tries < 10 && !open; ++tries) {
      open = OpenClipboard(owner) != 0;
      if (!open) Sleep(10);
    }
  }
  ~ScopedClipboard() {
    if (open) CloseClipboard();
  }
};

// GDI+ started for the scope when `started`; GDI+ counts nested starts.
struct ScopedGdiplus : NotCopied {
  ULONG_PTR token = 0;
  bool started = false;
  ScopedGdiplus() {
    Gdiplus::GdiplusStartupInput input;
    started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }
  ~ScopedGdiplus() {
    if (started) Gdiplus::GdiplusShutdown(token);
  }
};

// A GDI+ bitmap, made by whoever fills `bitmap`: GdipDisposeImage.
struct ScopedGdipBitmap : NotCopied {
  Gdiplus::GpBitmap* bitmap = nullptr;
  ~ScopedGdipBitmap() {
    if (bitmap) Gdiplus::DllExports::GdipDisposeImage(bitmap);
  }
};

// A rectangle of a GDI+ bitmap locked in `format` while `locked`.
struct ScopedBitmapLock : NotCopied {
  Gdiplus::GpBitmap* bitmap;
  Gdiplus::BitmapData data = {};
  Gdiplus::Status status;
  bool locked;
  ScopedBitmapLock(Gdiplus::GpBitmap* b, int32_t left, int32_t top, int32_t width, int32_t height,
                   UINT mode, Gdiplus::PixelFormat format)
      : bitmap(b) {
    Gdiplus::GpRect rect = {left, top, width, height};
    status = Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &rect, mode, format, &data);
    locked = status == Gdiplus::Ok;
  }
  ~ScopedBitmapLock() {
    if (locked) Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &data);
  }
  uint8_t* row(int32_t y) const { return static_cast<uint8_t*>(data.Scan0) + y * data.Stride; }
};

#endif
