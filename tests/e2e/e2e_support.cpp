#include "tests/e2e/e2e_support.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "colour/colour_table.h"
#include "host/options.h"
#include "support/memory.h"
#include "ui/control_ids.h"

std::string builtPlugin;
std::string hostProgram;
std::string shotFolder;

std::string newTempFolder(const char* tag) {
  static std::atomic<int> serial{0};
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  // Wine reuses process ids, so the folder's name also has the clock in it.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  char folder[MAX_PATH];
  for (;;) {
    std::snprintf(folder, sizeof folder, "%spatchwerk-e2e-%llx-%s-%d", base,
                  static_cast<unsigned long long>(now.QuadPart), tag, ++serial);
    if (CreateDirectoryA(folder, nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return folder;
  }
}

namespace {
BOOL CALLBACK describeWindow(HWND window, LPARAM context) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char name[64] = {}, text[128] = {};
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, text, sizeof text);
  char line[256];
  std::snprintf(line, sizeof line, "[%s \"%s\"%s] ", name, text,
                IsWindowEnabled(window) ? "" : " disabled");
  *reinterpret_cast<std::string*>(context) += line;
  return TRUE;
}
}  // namespace

namespace {
// Where the input of the dialog's thread stands: what a click that the
// dialog never took may have met.
std::string describeInput(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  POINT at;
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  const POINT ok = controlCenter(dialog, IDOK);
  std::ostringstream text;
  text << "foreground " << GetForegroundWindow() << ", dialog " << dialog << ", active "
       << info.hwndActive << ", focus " << info.hwndFocus << ", capture " << info.hwndCapture
       << ", flags " << info.flags << ", shift " << GetAsyncKeyState(VK_SHIFT) << ", ctrl "
       << GetAsyncKeyState(VK_CONTROL) << ", alt " << GetAsyncKeyState(VK_MENU)
       << ", under the pointer " << at.x << "," << at.y << " id " << GetDlgCtrlID(under)
       << (IsWindowEnabled(under) ? "" : " disabled") << ", OK at " << ok.x << "," << ok.y;
  return text.str();
}
}  // namespace

std::string describeWindows() {
  std::string all;
  EnumWindows(describeWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool fileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<uint8_t> readWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

bool loadPluginCopy(PluginCopy& plugin, const char* tag) {
  plugin.folder = newTempFolder(tag);
  const std::string path = plugin.folder + "\\Patchwerk.qpf";
  if (!CopyFileA(builtPlugin.c_str(), path.c_str(), FALSE)) return false;
  std::string error;
  if (!startImageIo(error) || !loadPlugin(path, plugin.session.plugin, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  static HWND owner = createOwnerWindow();
  plugin.session.windowInfo.owner = owner;
  plugin.session.services.owner = owner;
  plugin.loaded = true;
  return true;
}

void unloadPluginCopy(PluginCopy& plugin) {
  if (plugin.loaded) FreeLibrary(plugin.session.plugin.module);
  plugin.loaded = false;
}

std::string collectionsFolder(const PluginCopy& plugin) {
  return plugin.folder + "\\Patchwerk -Sammlungen";
}

int runDialog(PluginCopy& plugin, const std::string& in, const std::string& out,
              const std::function<void(HWND)>& steps, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"run", in, out};
  args.insert(args.end(), extra.begin(), extra.end());
  HostOptions options;
  std::string error;
  if (!parseOptions(args, options, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  std::thread driver([&] {
    HWND dialog = waitForMainDialog(30000);
    if (!dialog) {
      ADD_FAILURE() << "the dialog did not open";
      return;
    }
    if (!attachDriver(dialog)) ADD_FAILURE() << "no hook on the dialog's thread";
    // Let the dialog become active and the display's focus events pass
    // before the first input.
    settle(dialog);
    Sleep(200);
    settle(dialog);
    steps(dialog);
    if (!waitUntilGone(dialog, 10000)) {
      ADD_FAILURE() << "the steps left the dialog open: " << describeWindows()
                    << describeInput(dialog);
      // A name dialog or a question left up would keep the dialog, and the
      // run with it, waiting for ever: each is answered, and the dialog is
      // cancelled by its command at last, so that the test fails, not hangs.
      if (HWND name = waitForNameDialog(0)) pressButton(name, IDCANCEL);
      if (HWND box = waitForMessageBox(0)) pressButton(box, IDNO) || pressButton(box, IDOK);
      clickControl(dialog, IDCANCEL);
      if (HWND box = waitForMessageBox(2000)) pressButton(box, IDNO) || pressButton(box, IDOK);
      if (!waitUntilGone(dialog, 10000)) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        if (HWND box = waitForMessageBox(2000)) pressButton(box, IDNO) || pressButton(box, IDOK);
        waitUntilGone(dialog, 10000);
      }
    }
    detachDriver();
  });
  const int status = runPairs(plugin.session, options);
  driver.join();
  return status;
}

std::string writeInputImage(const std::string& folder, int width, int height, uint32_t rgb) {
  Image image;
  image.width = width;
  image.height = height;
  image.planes = 3;
  image.pixels.resize(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < image.pixels.size(); i += 3) {
    image.pixels[i] = static_cast<uint8_t>(rgb >> 16);
    image.pixels[i + 1] = static_cast<uint8_t>(rgb >> 8);
    image.pixels[i + 2] = static_cast<uint8_t>(rgb);
  }
  const std::string path = folder + "\\in.png";
  std::string error;
  EXPECT_TRUE(saveImage(path, image, error)) << error;
  return path;
}

bool readImage(const std::string& path, Image& image) {
  std::string error;
  return loadImage(path, 3, image, error);
}

uint32_t imagePixel(const Image& image, int x, int y) {
  const uint8_t* p = image.row(y) + x * image.planes;
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

namespace {
uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t littleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Version (4 bytes, big-endian), then 812-byte records: name (PString in 32
// bytes), 64 cells of 12 bytes (colorIndex big-endian, then red, green, blue
// as 16-bit values in memory order), reserved, id and size big-endian.
bool readCollectionFile(const std::string& path, std::vector<FilePattern>& patterns) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  patterns.clear();
  if (bytes.size() < 4 || (bytes.size() - 4) % 812 != 0) return false;
  for (size_t at = 4; at < bytes.size(); at += 812) {
    const uint8_t* r = &bytes[at];
    FilePattern p = {};
    p.name.assign(reinterpret_cast<const char*>(r + 1), r[0] < 32 ? r[0] : 31);
    p.size = static_cast<int>(bigEndian32(r + 32 + 768 + 8));
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) {
        const uint8_t* cell = r + 32 + 12 * (8 * x + y);
        p.colorIndex[x][y] = static_cast<int32_t>(bigEndian32(cell));
        p.color[x][y] = (uint32_t(littleEndian16(cell + 4) & 0xFF) << 16) |
                        (uint32_t(littleEndian16(cell + 6) & 0xFF) << 8) |
                        (littleEndian16(cell + 8) & 0xFF);
      }
    patterns.push_back(p);
  }
  return true;
}

bool writeCollectionFile(const std::string& path, const std::vector<FilePattern>& patterns) {
  std::vector<uint8_t> bytes = {0, 0, 0, 2};
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto put16 = [&](uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(0);
  };
  int id = 0;
  for (const FilePattern& p : patterns) {
    uint8_t name[32] = {};
    name[0] = static_cast<uint8_t>(p.name.size());
    std::memcpy(name + 1, p.name.data(), p.name.size());
    bytes.insert(bytes.end(), name, name + 32);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) {
        put32(static_cast<uint32_t>(p.colorIndex[x][y]));
        put16((p.color[x][y] >> 16) & 0xFF);
        put16((p.color[x][y] >> 8) & 0xFF);
        put16(p.color[x][y] & 0xFF);
        bytes.push_back(0);
        bytes.push_back(0);
      }
    put32(0);
    put32(static_cast<uint32_t>(++id));
    put32(static_cast<uint32_t>(p.size));
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

FilePattern plainPattern(const std::string& name, int size, int index) {
  FilePattern p = {};
  p.name = name;
  p.size = size;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      p.colorIndex[x][y] = index;
      p.color[x][y] = webColor(index);
    }
  return p;
}

void makeCollectionsFolder(const PluginCopy& plugin) {
  CreateDirectoryA(collectionsFolder(plugin).c_str(), nullptr);
}

::testing::AssertionResult filledWith(const Image& image, const FilePattern& pattern) {
  const int n = pattern.size;
  if (n < 2 || n > 8) return ::testing::AssertionFailure() << "pattern size " << n;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int cx = x % n, cy = y % n;
      const uint32_t want = pattern.colorIndex[cx][cy] == -1 ? 0xFFFFFF : pattern.color[cx][cy];
      if (imagePixel(image, x, y) != want)
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << std::hex << imagePixel(image, x, y)
               << ", the cell " << std::dec << cx << "," << cy << " is " << std::hex << want;
    }
  return ::testing::AssertionSuccess();
}

uint32_t webColor(int index) {
  static ColorTable table;
  if (!table.colors) buildWebPalette(&table);
  const uint8_t* c = table.colors + 3 * index;
  return (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}

int gridPitch(HWND dialog) {
  const RECT r = windowRect(GetDlgItem(dialog, IDC_GRID));
  return (r.right - r.left - 2) / 8;
}

POINT gridCellPoint(HWND dialog, int x, int y) {
  const int d = gridPitch(dialog);
  return controlPoint(dialog, IDC_GRID, x * d + d / 2 + 1, y * d + d / 2 + 1);
}

int paletteCellSize(HWND dialog) {
  const RECT r = windowRect(GetDlgItem(dialog, IDC_COLOR_TABLE));
  return (r.right - r.left - 2) / 16 - 1;
}

POINT paletteCellLocal(HWND dialog, int index) {
  const int size = paletteCellSize(dialog);
  const int pitch = size + 1;
  return {2 + (index % 16) * pitch + size / 2, 2 + (index / 16) * pitch + size / 2};
}

POINT paletteCellPoint(HWND dialog, int index) {
  const POINT local = paletteCellLocal(dialog, index);
  return controlPoint(dialog, IDC_COLOR_TABLE, local.x, local.y);
}

int liveGdiObjects() {
  SetLastError(0);
  const DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (n || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return static_cast<int>(n);
  // Wine: a GDI handle's low word is its table index, and a handle given
  // without the high word finds the live object at that index.
  int count = 0;
  for (UINT_PTR i = 1; i < 0x10000; ++i)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(i))) ++count;
  return count;
}

int liveUserObjects() {
  SetLastError(0);
  const DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (n || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return static_cast<int>(n);
  // Wine: the same for the USER table, for the objects a dialog run could
  // leave: windows, and icons and cursors.
  int count = 0;
  for (UINT_PTR i = 0x20; i < 0x10000; i += 2) {
    HWND window = reinterpret_cast<HWND>(i);
    if (IsWindow(window)) {
      ++count;
      continue;
    }
    ICONINFO info;
    if (GetIconInfo(reinterpret_cast<HICON>(i), &info)) {
      ++count;
      if (info.hbmMask) DeleteObject(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
    }
  }
  return count;
}
