#include "host/host_services.h"

#include <commdlg.h>
#include <io.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "host/options.h"

namespace {

// The services have no context argument: they work on the state bound last.
HostServiceState* active = nullptr;

uint8_t PATCHWERK_CALL serviceTestAbort() {
  HostServiceState& s = *active;
  ++s.testAbortCalls;
  uint8_t stop = s.stopAfter >= 0 && s.testAbortCalls > s.stopAfter ? 1 : 0;
  traceLine(s, "testAbort -> %d", stop);
  return stop;
}

void PATCHWERK_CALL serviceReportProgress(int32_t done, int32_t total) {
  HostServiceState& s = *active;
  traceLine(s, "reportProgress %ld %ld", static_cast<long>(done), static_cast<long>(total));
  drawProgress(s, done, total);
}

int16_t PATCHWERK_CALL serviceFetchAreas() {
  HostServiceState& s = *active;
  HostRecord& r = *s.record;
  Rect16 a = r.outputArea;
  int32_t width = s.image ? s.image->width : 0;
  int32_t height = s.image ? s.image->height : 0;
  ++s.fetchCalls;
  int16_t code;
  if (s.fetchCalls == s.failFetchCall) {
    code = s.failFetchCode;
    s.refusal = "fetchAreas call " + std::to_string(s.fetchCalls) + " failed on request";
  } else {
    code = checkOutputArea(a, width, height);
    if (code != 0) {
      s.refusal =
          "fetchAreas refused the area " + std::to_string(a.top) + "," + std::to_string(a.left) +
          "," + std::to_string(a.bottom) + "," + std::to_string(a.right) +
          (code == kAreaEmpty ? ": it is empty" : "") +
          (code == kAreaOutside ? ": it reaches outside the image of " + std::to_string(width) +
                                      " x " + std::to_string(height) + " pixels"
                                : "");
    }
  }
  if (code == 0) {
    int32_t stride = s.image->stride();
    r.outputData = s.image->data() + static_cast<size_t>(a.top) * stride +
                   static_cast<size_t>(a.left) * s.image->planes;
    r.outputStride = stride;
  } else {
    r.outputData = nullptr;
    r.outputStride = 0;
  }
  traceLine(s, "fetchAreas outputArea=%d,%d,%d,%d -> %d", a.top, a.left, a.bottom, a.right, code);
  return code;
}

constexpr int kMostScripted = 4;
uint8_t scripted[kMostScripted][3];
std::atomic<int> scriptedCount{0};
std::atomic<int> scriptedTaken{0};

uint8_t toByte(int16_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

int16_t PATCHWERK_CALL servicePickColor(ColorRequest* request) {
  HostServiceState& s = *active;
  if (!request || request->size != static_cast<int32_t>(sizeof(ColorRequest))) {
    traceLine(s, "pickColor -> %d", kBadRequest);
    return kBadRequest;
  }
  uint8_t r = toByte(request->red), g = toByte(request->green), b = toByte(request->blue);
  const int taken = scriptedTaken.load();
  if (taken < scriptedCount.load()) {
    request->red = scripted[taken][0];
    request->green = scripted[taken][1];
    request->blue = scripted[taken][2];
    scriptedTaken = taken + 1;
    traceLine(s, "pickColor %d,%d,%d -> 0 %d,%d,%d (scripted)", r, g, b, request->red,
              request->green, request->blue);
    return 0;
  }
  static COLORREF customColors[16];
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof(choose);
  // Modal over the plug-in's dialog when it calls from there.
  choose.hwndOwner = GetActiveWindow() ? GetActiveWindow() : s.owner;
  choose.rgbResult = RGB(r, g, b);
  choose.lpCustColors = customColors;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&choose)) {
    traceLine(s, "pickColor %d,%d,%d -> %d", r, g, b, kPickCancelled);
    return kPickCancelled;
  }
  request->red = GetRValue(choose.rgbResult);
  request->green = GetGValue(choose.rgbResult);
  request->blue = GetBValue(choose.rgbResult);
  traceLine(s, "pickColor %d,%d,%d -> 0 %d,%d,%d", r, g, b, request->red, request->green,
            request->blue);
  return 0;
}

}  // namespace

void scriptColorAnswers(const uint8_t (*colors)[3], int count) {
  if (count > kMostScripted) count = kMostScripted;
  scriptedCount = 0;
  scriptedTaken = 0;
  std::memcpy(scripted, colors, static_cast<size_t>(count) * 3);
  scriptedCount = count;
}

int scriptedAnswersLeft() { return scriptedCount.load() - scriptedTaken.load(); }

void drawProgress(HostServiceState& s, int32_t done, int32_t total) {
  if (!s.progressBar) return;
  int64_t percent = total > 0 ? static_cast<int64_t>(done) * 100 / total : 100;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  const int width = 30;
  int filled = static_cast<int>(percent * width / 100);
  char line[width + 16];
  int n = 0;
  line[n++] = '\r';
  line[n++] = '[';
  for (int i = 0; i < width; ++i) line[n++] = i < filled ? '#' : '.';
  n += std::snprintf(line + n, sizeof(line) - n, "] %3d%%", static_cast<int>(percent));
  s.progressShown = done < total;
  if (!s.progressShown) line[n++] = '\n';
  // One write per report (stderr is unbuffered: fwrite would go byte by byte).
  std::fflush(stderr);
  _write(_fileno(stderr), line, static_cast<unsigned>(n));
}

int16_t checkOutputArea(const Rect16& a, int32_t width, int32_t height) {
  if (a.bottom <= a.top || a.right <= a.left) return kAreaEmpty;
  if (a.top < 0 || a.left < 0 || a.bottom > height || a.right > width) return kAreaOutside;
  return 0;
}

void bindHostServices(HostRecord& record, HostServiceState& state) {
  active = &state;
  state.record = &record;
  record.testAbort = serviceTestAbort;
  record.reportProgress = serviceReportProgress;
  record.fetchAreas = serviceFetchAreas;
  record.pickColor = servicePickColor;
}

void fillHostRecord(HostRecord& record, HostServiceState& state, const HostOptions& options,
                    Image* image, uint32_t parameterHandle, WindowInfo* windowInfo) {
  std::memset(&record, 0, sizeof(record));
  bindHostServices(record, state);
  state.image = image;
  record.parameterHandle = parameterHandle;
  if (image) {
    record.planeCount = static_cast<int16_t>(image->planes);
    record.filterArea = {0, 0, static_cast<int16_t>(image->height),
                         static_cast<int16_t>(image->width)};
  }
  if (options.hasArea) record.filterArea = options.area;
  std::memcpy(record.hostColor, options.color, 3);
  record.windowInfo = windowInfo;
  record.auxFlagA = 0;
  record.auxFlagB = 0;
}

void traceLine(HostServiceState& state, const char* format, ...) {
  if (!state.trace) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(state.trace, format, args);
  va_end(args);
  std::fputc('\n', state.trace);
  std::fflush(state.trace);
}

namespace {
HWND keptOwner = nullptr;
}

void keepOwnerWindow(HWND window) { keptOwner = window; }

HWND createOwnerWindow() {
  if (HWND kept = keptOwner) {
    keptOwner = nullptr;
    return kept;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"PatchwerkHostOwner";
  RegisterClassW(&windowClass);
  // Centred on the screen's work area: the plug-in centres its dialog over
  // this window, and over one at the screen's corner it would hang off the edge.
  const int width = 320, height = 240;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND owner =
      CreateWindowExW(0, windowClass.lpszClassName, L"patchwerk-host", WS_OVERLAPPEDWINDOW,
                      (work.left + work.right - width) / 2, (work.top + work.bottom - height) / 2,
                      width, height, nullptr, nullptr, instance, nullptr);
  return owner ? owner : GetConsoleWindow();
}
