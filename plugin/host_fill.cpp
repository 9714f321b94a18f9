#include "plugin/host_fill.h"

#include "abi/host_record.h"
#include "shell/fill.h"
#include "shell/gradient_fill.h"
#include "support/results.h"

namespace {
constexpr Rect16 kNoArea = {0, 0, 0, 0};

struct HostFill : FillHost {
  HostRecord& host;
  explicit HostFill(HostRecord& record) : host(record) {}

  Rect16 filterArea() override { return host.filterArea; }
  int16_t planeCount() override { return host.planeCount; }

  void beginFill(int16_t left, int16_t right) override {
    host.outputFirstPlane = 0;
    host.inputFirstPlane = 0;
    host.outputLastPlane = static_cast<int16_t>(host.planeCount - 1);
    host.inputLastPlane = host.outputLastPlane;
    host.outputArea.left = left;
    host.outputArea.right = right;
    host.inputArea.left = left;
    host.inputArea.right = right;
    if (host.auxFlagA && host.auxFlagB) host.auxArea = kNoArea;
    host.scaleA = toFixed(1);
    host.scaleB = toFixed(1);
  }

  bool testAbort() override { return host.testAbort && host.testAbort() != 0; }

  void reportProgress(int32_t done, int32_t total) override {
    if (host.reportProgress) host.reportProgress(done, total);
  }

  int16_t fetchStrip(int16_t top, int16_t bottom, Rect16& granted, uint8_t*& data,
                     int32_t& stride) override {
    host.outputArea.top = top;
    host.outputArea.bottom = bottom;
    host.inputArea.top = top;
    host.inputArea.bottom = bottom;
    // A host without the service can hand out no buffer.
    if (!host.fetchAreas) return RESULT_BAD_SELECTOR;
    const int16_t code = host.fetchAreas();
    if (code != RESULT_OK) return code;
    // The host may have clipped the request: its buffer holds the area as
    // it left it.
    granted = host.outputArea;
    data = host.outputData;
    stride = host.outputStride;
    return RESULT_OK;
  }

  void endFill() override {
    host.inputArea = kNoArea;
    host.outputArea = kNoArea;
  }
};
}  // namespace

ResultCode fillFromHost(HostRecord& host, const PatternRecord* pattern, FillAnchor anchor) {
  HostFill fill(host);
  return fillPattern(fill, pattern, anchor);
}

ResultCode gradientFromHost(HostRecord& host, const GradientChoice& gradient, FillAnchor anchor) {
  HostFill fill(host);
  return fillGradient(fill, gradient, anchor);
}
