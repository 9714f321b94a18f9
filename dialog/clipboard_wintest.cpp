// Patterns through the real system clipboard under Wine: the Win32 port puts
// a CF_DIB and CF_TEXT, read back here as another program would (CF_BITMAP,
// which Windows makes from the DIB, through GetDIBits); "another program"
// puts a CF_BITMAP, which the port reads as a DIB.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "tests/scenarios/clipboard_scenarios.h"
#include "tests/win32/real_list_window.h"

namespace {
using namespace clipboard_scenarios;

struct Opened {
  bool open;
  explicit Opened(HWND owner) : open(OpenClipboard(owner) != 0) {}
  ~Opened() {
    if (open) CloseClipboard();
  }
};

BITMAPINFO topDown32(int32_t width, int32_t height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A 32-bit top-down DIB section of the pixels.
HBITMAP bitmapOf(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  BITMAPINFO info = topDown32(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  for (int32_t i = 0; i < width * height; ++i) {
    out[4 * i] = rgb[3 * i + 2];
    out[4 * i + 1] = rgb[3 * i + 1];
    out[4 * i + 2] = rgb[3 * i];
    out[4 * i + 3] = 0;
  }
  return bitmap;
}

struct Win32Harness : ClipboardHarness {
  RealListWindow window;
  ScriptedWin32Port real{window};
  Port& port() override { return real; }

  bool held(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb,
            std::string& text) override {
    Opened clipboard(window.owner);
    if (!clipboard.open) return false;
    if (HANDLE named = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(named));
      GlobalUnlock(named);
    }
    auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP facts = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof facts, &facts)) return false;
    width = facts.bmWidth;
    height = facts.bmHeight;
    BITMAPINFO info = topDown32(width, height);
    std::vector<uint8_t> bgra(4 * static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, height, bgra.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return false;
    rgb.clear();
    for (int32_t i = 0; i < width * height; ++i)
      rgb.insert(rgb.end(), {bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]});
    return true;
  }

  void putFromAnotherProgram(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                             const std::string& text) override {
    Opened clipboard(window.owner);
    ASSERT_TRUE(clipboard.open);
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmapOf(rgb, width, height)), nullptr);
    HGLOBAL chars = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(chars), text.c_str(), text.size() + 1);
    GlobalUnlock(chars);
    ASSERT_NE(SetClipboardData(CF_TEXT, chars), nullptr);
  }
};

class RealSystemClipboard : public ::testing::Test {
 protected:
  Win32Harness h;
};
}  // namespace

CLIPBOARD_SCENARIO_TESTS(RealSystemClipboard)

TEST_F(RealSystemClipboard, ThePortReadsTheSizeOfALargeBitmapWithoutItsPixels) {
  h.putFromAnotherProgram(std::vector<uint8_t>(3 * 40 * 30, 9), 40, 30, "");
  int32_t width = 0, height = 0;
  uint8_t rgb[192];
  char text[64];
  ASSERT_TRUE(h.real.clipboardImage(width, height, rgb, sizeof rgb, text, sizeof text));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
  const uint32_t before = h.real.clipboardSequence();
  h.putFromAnotherProgram(std::vector<uint8_t>(12, 1), 2, 2, "x");
  EXPECT_NE(h.real.clipboardSequence(), before);
}

namespace {
// A CF_DIB as a foreign program might put it: a 40-byte header and `extra`
// bytes behind it.
void putDib(HWND owner, const BITMAPINFOHEADER& header, size_t extra) {
  Opened clipboard(owner);
  ASSERT_TRUE(clipboard.open);
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + extra);
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), &header, sizeof header);
  GlobalUnlock(block);
  ASSERT_NE(SetClipboardData(CF_DIB, block), nullptr);
}
}  // namespace

TEST_F(RealSystemClipboard, ABitmapShorterThanItsHeaderSaysIsNoBitmap) {
  struct Case {
    const char* what;
    int32_t width, height;
    WORD bits;
    DWORD used;  // colour-table entries
    size_t extra;
    bool whole;
  };
  const Case cases[] = {
      {"8x8 at 32 bits, no pixels", 8, 8, 32, 0, 0, false},
      {"8x8 at 24 bits, a row short", 8, 8, 24, 0, 7 * 24, false},
      {"8x8 at 24 bits, whole", 8, 8, 24, 0, 8 * 24, true},
      {"top-down 4x4 at 32 bits, whole", 4, -4, 32, 0, 64, true},
      {"a height of INT_MIN", 2, INT32_MIN, 24, 0, 64, false},
      {"a colour table past the block", 2, 2, 8, 256, 64, false},
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER header = topDown32(c.width, 1).bmiHeader;
    header.biHeight = c.height;
    header.biBitCount = c.bits;
    header.biClrUsed = c.used;
    putDib(h.window.owner, header, c.extra);
    int32_t width = -1, height = -1;
    uint8_t rgb[192];
    char text[64];
    EXPECT_EQ(h.real.clipboardImage(width, height, rgb, sizeof rgb, text, sizeof text), c.whole)
        << c.what;
    if (c.whole) {
      EXPECT_EQ(width, c.width) << c.what;
      EXPECT_EQ(height, c.height < 0 ? -c.height : c.height) << c.what;
    }
  }
  // Ctrl+V on the short one makes no pattern of memory behind the block.
  Session s;
  addPainted(h.port(), s.state, "Apfel", 3);
  BITMAPINFOHEADER header = topDown32(8, 8).bmiHeader;
  putDib(h.window.owner, header, 0);
  EXPECT_EQ(pasteFromClipboards(h.port(), s.state), 0);
  EXPECT_EQ(names(s.state), std::vector<std::string>{"Apfel"});
}

// Many Linux programs (and Wine, for an X client's image/png) offer a bitmap
// only as "PNG": it pastes as a pattern, not the dialog's own earlier copy.
TEST_F(RealSystemClipboard, ABitmapOfferedOnlyAsPngPastesAsAPattern) {
  // 3x3, rows top first: red green blue / white black yellow / cyan magenta 51,102,153.
  static const uint8_t kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00,
      0x00, 0xD9, 0x4A, 0x22, 0xE8, 0x00, 0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xC0, 0x00, 0xC1, 0xFF, 0xFF, 0x83, 0x69, 0x08, 0x01,
      0xE4, 0x1A, 0xA7, 0xCD, 0x04, 0x00, 0xB4, 0x69, 0x0D, 0x27, 0x5E, 0x48, 0xEF, 0x22,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  Session s;
  Port& port = h.port();
  addPainted(port, s.state, "Eigen", 2);
  selectItems(port, {0});
  ASSERT_EQ(copyToClipboards(port, s.state), 0);
  {
    Opened clipboard(h.window.owner);
    ASSERT_TRUE(clipboard.open);
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL bytes = GlobalAlloc(GMEM_MOVEABLE, sizeof kPng);
    std::memcpy(GlobalLock(bytes), kPng, sizeof kPng);
    GlobalUnlock(bytes);
    ASSERT_NE(SetClipboardData(RegisterClipboardFormatA("PNG"), bytes), nullptr);
  }
  ASSERT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "the PNG alone";

  int32_t width = 0, height = 0;
  uint8_t rgb[192];
  char text[64];
  ASSERT_TRUE(h.real.clipboardImage(width, height, rgb, sizeof rgb, text, sizeof text));
  ASSERT_EQ(width, 3);
  ASSERT_EQ(height, 3);
  const uint8_t expected[27] = {255, 0,   0,   0, 255, 0,   0,   0,   255, 255, 255, 255, 0,  0,
                                0,   255, 255, 0, 0,   255, 255, 255, 0,   255, 51,  102, 153};
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 27), std::vector<uint8_t>(expected, expected + 27));

  ASSERT_EQ(pasteFromClipboards(port, s.state), 0);
  ASSERT_EQ(s.state.patternCount, 2);
  const std::vector<std::string> all = names(s.state);
  EXPECT_EQ(std::count(all.begin(), all.end(), "Eigen"), 1) << "not the own copy again";
}
