#include "host/run.h"

#include <cstdio>

namespace {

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

int failure(const std::string& message) {
  std::fprintf(stderr, "patchwerk-host: %s\n", message.c_str());
  return kExitFailure;
}

int reportResult(HostSession& session, int16_t result) {
  if (!session.services.refusal.empty())
    std::fprintf(stderr, "patchwerk-host: %s\n", session.services.refusal.c_str());
  std::printf("result: %d\n", result);
  std::fflush(stdout);
  return kExitResult;
}

// The selector that shows a dialog, with the driver's hooks around it.
int16_t callWithDialog(HostSession& session, HostRecord& record, int16_t selector, DialogRun& run,
                       std::string& driverError) {
  run.owner = session.windowInfo.owner;
  if (beforeDialog(run, driverError) != 0) {
    if (driverError.empty()) driverError = "the dialog driver could not start";
    return 0;
  }
  int16_t result = callSelector(session, record, selector);
  if (afterDialog(run, result, driverError) != 0 && driverError.empty())
    driverError = "the dialog driver failed";
  return result;
}

int runPair(HostSession& session, const HostOptions& options, const ImagePair& pair,
            bool withDialog) {
  Image image;
  std::string error;
  if (!loadImage(pair.input, options.planes, image, error)) return failure(error);
  HostRecord record;
  fillHostRecord(record, session.services, options, &image, session.parameterHandle,
                 &session.windowInfo);
  session.services.refusal.clear();

  int16_t result = 0;
  std::string driverError;
  if (withDialog) result = callSelector(session, record, FILTER_PARAMETERS);
  if (result == 0) result = callSelector(session, record, FILTER_PREPARE);
  if (result == 0) {
    if (withDialog) {
      DialogRun run = {DialogKind::Main, nullptr, &options, pair.input.c_str(),
                       pair.output.c_str(), nullptr};
      result = callWithDialog(session, record, FILTER_START, run, driverError);
    } else {
      result = callSelector(session, record, FILTER_START);
    }
    closeProgressLine(session.services);
    int16_t finish = callSelector(session, record, FILTER_FINISH);
    if (result == 0) result = finish;
  }
  closeProgressLine(session.services);
  session.services.image = nullptr;
  if (!driverError.empty()) return failure(driverError);
  if (result != 0) return reportResult(session, result);
  if (!saveImage(pair.output, image, error)) return failure(error);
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
  return result == 0 ? kExitOk : reportResult(session, result);
}

int runPairs(HostSession& session, const HostOptions& options) {
  int status = kExitOk;
  bool withDialog = options.command == HostCommand::Run;
  for (const ImagePair& pair : options.pairs) {
    status = runPair(session, options, pair, withDialog);
    withDialog = false;
    if (status != kExitOk) break;
  }
  if (options.time) std::fprintf(stderr, "filter-seconds=%.6f\n", session.filterSeconds);
  return status;
}
