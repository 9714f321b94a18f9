#ifndef PATCHWERK_SHELL_FAKE_FILL_HOST_H
#define PATCHWERK_SHELL_FAKE_FILL_HOST_H
// For the fills' tests: a host in memory that logs every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/fill.h"

// Each test file its own: the Windows tests have another FakeHost.
namespace {

constexpr uint8_t kUntouched = 0xA5;

// An image of planes bytes per pixel, rows packed, which the fake host hands
// out strip by strip the way a real host would: only inside the image. A
// host that clips answers with the part of each request inside `clip`.
struct FakeHost : FillHost {
  int32_t width = 0;
  int32_t height = 0;
  int16_t planes = 3;
  Rect16 area = {0, 0, 0, 0};
  std::vector<uint8_t> pixels;
  int abortAtCall = 0;  // testAbort says stop at this call (1 = the first); 0 never
  int failFetchAt = 0;  // fetchStrip returns failCode at this call; 0 never
  int16_t failCode = 0;
  bool clips = false;
  Rect16 clip = {0, 0, 0, 0};
  int abortCalls = 0;
  int fetchCalls = 0;
  std::vector<std::string> log;  // every call, in order

  FakeHost(int32_t w, int32_t h, int16_t p, Rect16 a)
      : width(w),
        height(h),
        planes(p),
        area(a),
        pixels(static_cast<size_t>(w) * h * p, kUntouched) {}

  Rect16 filterArea() override { return area; }
  int16_t planeCount() override { return planes; }
  void beginFill(int16_t left, int16_t right) override {
    log.push_back("begin " + std::to_string(left) + "," + std::to_string(right));
  }
  bool testAbort() override {
    log.push_back("abort?");
    return ++abortCalls == abortAtCall;
  }
  void reportProgress(int32_t done, int32_t total) override {
    log.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  int16_t fetchStrip(int16_t top, int16_t bottom, Rect16& granted, uint8_t*& data,
                     int32_t& stride) override {
    log.push_back("fetch " + std::to_string(top) + "-" + std::to_string(bottom));
    if (++fetchCalls == failFetchAt) return failCode;
    granted = Rect16{top, area.left, bottom, area.right};
    if (clips) {
      granted.top = std::clamp(granted.top, clip.top, clip.bottom);
      granted.left = std::clamp(granted.left, clip.left, clip.right);
      granted.bottom = std::clamp(granted.bottom, granted.top, clip.bottom);
      granted.right = std::clamp(granted.right, granted.left, clip.right);
    }
    EXPECT_TRUE(granted.top >= 0 && granted.bottom <= height && granted.top <= granted.bottom &&
                granted.left >= 0 && granted.right <= width);
    stride = width * planes;
    data = pixels.data() + (static_cast<size_t>(granted.top) * width + granted.left) * planes;
    return 0;
  }
  void endFill() override { log.push_back("end"); }

  uint8_t at(int32_t x, int32_t y, int32_t plane) const {
    return pixels[(static_cast<size_t>(y) * width + x) * planes + plane];
  }
};

}  // namespace

#endif
