// The plug-in's system clipboard (dialog/win32_port_clipboard.cpp) in a
// program of its own, for the round trips with a real X11 client:
//
//   clipboard_probe.exe put NAME   puts the 3x3 test tile there with NAME, and ends
//   clipboard_probe.exe get        prints "WxH", each pixel as RRGGBB, and the text
//
// Exit status 0, or 1 when the clipboard held no bitmap it could read.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/win32_port.h"

namespace {
// Rows top first: red green blue / white black yellow / cyan magenta 51,102,153.
const uint8_t kTile[27] = {255, 0,   0,   0, 255, 0,   0,   0,   255, 255, 255, 255, 0,  0,
                           0,   255, 255, 0, 0,   255, 255, 255, 0,   255, 51,  102, 153};
}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  HWND window = CreateWindowA("STATIC", "clipboard probe", 0, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  Win32Port port(window);
  if (command == "put" && argc == 3) {
    if (!port.putClipboardImage(kTile, 3, 3, argv[2])) return 1;
    DestroyWindow(window);
    return 0;
  }
  if (command == "get" && argc == 2) {
    int32_t width = 0, height = 0;
    uint8_t rgb[3 * 64];
    char text[256];
    if (!port.clipboardImage(width, height, rgb, sizeof rgb, text, sizeof text)) return 1;
    std::printf("%dx%d\n", static_cast<int>(width), static_cast<int>(height));
    for (int32_t i = 0; width * height <= 64 && i < width * height; ++i)
      std::printf("%02X%02X%02X%s", rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2],
                  i + 1 < width * height ? " " : "\n");
    std::printf("text=%s\n", text);
    return 0;
  }
  std::fprintf(stderr, "usage: clipboard_probe.exe put NAME | get\n");
  return 2;
}
