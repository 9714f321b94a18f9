#include "host/run.h"

#include <cstdio>

// After <windows.h>, which run.h brings.
#include <psapi.h>

#include "host/messages.h"

namespace {

bool areaInside(const Rect16& a, int32_t width, int32_t height) {
  return a.top >= 0 && a.left >= 0 && a.bottom <= height && a.right <= width;
}

double secondsNow() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void closeProgressLine(HostServiceState& services) {
  if (!services.progressShown) return;
  std::fputc('\n', stderr);
  services.progressShown = false;
}

// Ctrl+C or Ctrl+Break while an output is saved stops the save: the output
// stays as it was and the command ends with its message.
volatile LONG saveStopAsked = 0;

BOOL WINAPI askSaveStop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&saveStopAsked, 1);
  return TRUE;
}

bool saveWithProgress(HostSession& session, const std::string& path, Image& image,
                      std::string& error) {
  HostServiceState& s = session.services;
  SetConsoleCtrlHandler(askSaveStop, TRUE);
  const bool saved = saveImage(path, image, error, [&](int64_t done, int64_t total) {
    drawProgress(s, static_cast<int32_t>(done), static_cast<int32_t>(total));
    return saveStopAsked == 0;
  });
  SetConsoleCtrlHandler(askSaveStop, FALSE);
  closeProgressLine(s);
  return saved;
}

int failure(const std::string& message) {
  printError(message);
  return kExitFailure;
}

int reportResult(HostSession& session, int16_t result, bool dialogShown) {
  const HostServiceState& s = session.services;
  if (!s.refusal.empty()) printError(s.refusal);
  ResultContext context;
  context.dialogShown = dialogShown;
  context.stopAsked = s.stopAfter >= 0 && s.testAbortCalls > s.stopAfter;
  context.failedOnRequest =
      s.failFetchCall > 0 && s.fetchCalls >= s.failFetchCall && result == s.failFetchCode;
  // A failure, so on stderr beside the other messages.
  std::fprintf(stderr, "result: %s\n", resultInWords(result, context).c_str());
  return kExitResult;
}

// When the main dialog is ready: the dialog manager shows a dialog when its
// queue first runs empty after WM_INITDIALOG, and then sends the owner (the
// host's window) WM_ENTERIDLE. There the painting that showing it asked for
// is done at once, so the time covers opening, showing and drawing, and no
// input (a dialog driver's) can come in between.
struct ReadyWatch {
  WNDPROC previous = nullptr;
  double begin = 0;
  double ready = -1;
};
ReadyWatch* readyWatch = nullptr;

LRESULT CALLBACK watchingOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReadyWatch& watch = *readyWatch;
  const HWND dialog = reinterpret_cast<HWND>(lParam);
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && watch.ready < 0 &&
      IsWindowVisible(dialog)) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    watch.ready = secondsNow() - watch.begin;
  }
  return CallWindowProcW(watch.previous, window, message, wParam, lParam);
}

// The selector that shows a dialog, with the driver's hooks around it.
int16_t callWithDialog(HostSession& session, HostRecord& record, int16_t selector, DialogRun& run,
                       std::string& driverError) {
  run.owner = session.windowInfo.owner;
  if (beforeDialog(run, driverError) != 0) {
    if (driverError.empty()) driverError = "the dialog driver could not start";
    return 0;
  }
  ReadyWatch watch;
  bool timed = run.kind == DialogKind::Main && run.options->time && run.owner &&
               GetWindowThreadProcessId(run.owner, nullptr) == GetCurrentThreadId();
  if (timed) {
    readyWatch = &watch;
    watch.begin = secondsNow();
    watch.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(run.owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchingOwnerProc)));
    timed = watch.previous != nullptr;
    if (!timed) readyWatch = nullptr;
  }
  int16_t result = callSelector(session, record, selector);
  if (timed) {
    SetWindowLongPtrW(run.owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.previous));
    readyWatch = nullptr;
    if (watch.ready >= 0) std::fprintf(stderr, "dialog-ready-seconds=%.6f\n", watch.ready);
  }
  if (afterDialog(run, result, driverError) != 0 && driverError.empty())
    driverError = "the dialog driver failed";
  return result;
}

// A selector that shows no dialog of its own; with --accept, a window that
// comes up anyway is answered and reported (driverError), as nobody could.
int16_t callWatched(HostSession& session, HostRecord& record, int16_t selector,
                    const HostOptions& options, std::string& driverError) {
  if (!options.dialog.accept) return callSelector(session, record, selector);
  DialogRun run = {DialogKind::None, nullptr, &options, nullptr, nullptr, nullptr};
  return callWithDialog(session, record, selector, run, driverError);
}

// The filter area, which the plug-in overwrites in every plane before the
// image is saved; a run that stops or fails saves nothing. So when it covers
// the image, the input's pixels are not decoded. PATCHWERK_HOST_ALWAYS_DECODE
// in the environment decodes them anyway (the tests compare both ways).
const Rect16* overwrittenArea(const HostOptions& options, Rect16& whole) {
  if (GetEnvironmentVariableA("PATCHWERK_HOST_ALWAYS_DECODE", nullptr, 0) > 0) return nullptr;
  whole = {0, 0, kMaxImageEdge, kMaxImageEdge};
  return options.hasArea ? &options.area : &whole;
}

int runPair(HostSession& session, const HostOptions& options, const ImagePair& pair,
            bool withDialog) {
  Image image;
  std::string error;
  Rect16 whole;
  if (!loadImage(pair.input, options.planes, image, error, overwrittenArea(options, whole)))
    return failure(error);
  if (options.hasArea && !areaInside(options.area, image.width, image.height)) {
    const Rect16& a = options.area;
    printError("--area " + std::to_string(a.top) + "," + std::to_string(a.left) + "," +
               std::to_string(a.bottom) + "," + std::to_string(a.right) + " reaches outside " +
               pair.input + ", which is " + std::to_string(image.width) + " x " +
               std::to_string(image.height) + " pixels (T,L,B,R: top, left, bottom, right)");
    return kExitUsage;
  }
  HostRecord record;
  fillHostRecord(record, session.services, options, &image, session.parameterHandle,
                 &session.windowInfo);
  session.services.refusal.clear();

  int16_t result = 0;
  std::string driverError;
  if (withDialog) result = callWatched(session, record, FILTER_PARAMETERS, options, driverError);
  if (result == 0 && driverError.empty())
    result = callWatched(session, record, FILTER_PREPARE, options, driverError);
  if (result == 0 && driverError.empty()) {
    if (withDialog) {
      DialogRun run = {DialogKind::Main,    nullptr, &options, pair.input.c_str(),
                       pair.output.c_str(), nullptr};
      result = callWithDialog(session, record, FILTER_START, run, driverError);
    } else {
      result = callWatched(session, record, FILTER_START, options, driverError);
    }
    closeProgressLine(session.services);
    std::string finishError;
    int16_t finish = callWatched(session, record, FILTER_FINISH, options, finishError);
    if (result == 0) result = finish;
    if (driverError.empty()) driverError = finishError;
  }
  closeProgressLine(session.services);
  session.services.image = nullptr;
  if (!driverError.empty()) return failure(driverError);
  if (result != 0) return reportResult(session, result, options.command == HostCommand::Run);
  if (!saveWithProgress(session, pair.output, image, error)) return failure(error);
  return kExitOk;
}

}  // namespace

int16_t callSelector(HostSession& session, HostRecord& record, int16_t selector) {
  int16_t result = 0;
  bool timed = selector == FILTER_PREPARE || selector == FILTER_START || selector == FILTER_FINISH;
  double begin = timed ? secondsNow() : 0;
  session.plugin.entry(selector, &record, &session.dataSlot, &result);
  if (timed) session.filterSeconds += secondsNow() - begin;
  session.parameterHandle = record.parameterHandle;
  traceLine(session.services, "selector %d -> %d", selector, result);
  return result;
}

int runAbout(HostSession& session, const HostOptions& options) {
  HostRecord record;
  fillHostRecord(record, session.services, options, nullptr, session.parameterHandle,
                 &session.windowInfo);
  DialogRun run = {DialogKind::About, nullptr, &options, nullptr, nullptr, nullptr};
  std::string driverError;
  int16_t result = callWithDialog(session, record, FILTER_ABOUT, run, driverError);
  if (!driverError.empty()) return failure(driverError);
  return result == 0 ? kExitOk : reportResult(session, result, true);
}

int runPairs(HostSession& session, const HostOptions& options) {
  int status = kExitOk;
  bool withDialog = options.command == HostCommand::Run;
  for (size_t k = 0; k < options.pairs.size(); ++k) {
    const double before = session.filterSeconds;
    status = runPair(session, options, options.pairs[k], withDialog);
    // Per pair too: in a batch only the first pair's start shows the dialog.
    if (options.time)
      std::fprintf(stderr, "pair=%u filter-seconds=%.6f\n", static_cast<unsigned>(k + 1),
                   session.filterSeconds - before);
    withDialog = false;
    if (status != kExitOk) break;
  }
  if (options.time) {
    std::fprintf(stderr, "filter-seconds=%.6f\n", session.filterSeconds);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
      std::fprintf(stderr, "peak-memory-bytes=%lu peak-working-set-bytes=%lu\n",
                   static_cast<unsigned long>(memory.PeakPagefileUsage),
                   static_cast<unsigned long>(memory.PeakWorkingSetSize));
  }
  return status;
}
