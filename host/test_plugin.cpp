// A small plug-in for testing the host without the real one. It follows the
// selector protocol and the strip-by-strip fill: the parameters selector
// chooses the host colour, every start fills the filter area with it in
// strips of four rows (red, green, blue, 255, then 0 for further planes),
// asking testAbort, reportProgress and fetchAreas as the real fill does.
//
// It also checks the host: the data slot and the parameters handle must come
// back as the plug-in left them. Its own results:
//   1   start with no colour chosen (no parameters selector in this process)
//   71  the data slot did not come back as the plug-in left it
//   72  the parameters handle did not come back as the plug-in left it
#include <windows.h>

#include <cstring>

#include "abi/host_record.h"

namespace {

struct TestInstance {
  int32_t calls;
};

struct TestParameters {
  uint8_t chosen;
  uint8_t color[3];
};

// What this process handed to the host last; it must come back unchanged.
uint32_t ownSlot = 0;
uint32_t ownParameters = 0;

const int16_t kStripRows = 4;

int16_t fill(HostRecord& host, const TestParameters& p) {
  Rect16 area = host.filterArea;
  int32_t total = area.bottom - area.top;
  int16_t result = 0;
  host.outputFirstPlane = 0;
  host.outputLastPlane = static_cast<int16_t>(host.planeCount - 1);
  host.outputArea.left = area.left;
  host.outputArea.right = area.right;
  for (int32_t y = area.top; y < area.bottom; y += kStripRows) {
    host.reportProgress(y - area.top, total);
    if (host.testAbort()) {
      result = -128;
      break;
    }
    int32_t rows = area.bottom - y < kStripRows ? area.bottom - y : kStripRows;
    host.outputArea.top = static_cast<int16_t>(y);
    host.outputArea.bottom = static_cast<int16_t>(y + rows);
    result = host.fetchAreas();
    if (result != 0) break;
    int32_t columns = area.right - area.left;
    for (int32_t k = 0; k < rows; ++k) {
      uint8_t* pixel = host.outputData + k * host.outputStride;
      for (int32_t x = 0; x < columns; ++x) {
        for (int16_t plane = 0; plane < host.planeCount; ++plane)
          *pixel++ = plane < 3 ? p.color[plane] : plane == 3 ? 255 : 0;
      }
    }
  }
  host.reportProgress(total + 10, total);
  std::memset(&host.outputArea, 0, sizeof(host.outputArea));
  std::memset(&host.inputArea, 0, sizeof(host.inputArea));
  return result;
}

TestParameters* ensureParameters(HostRecord& host) {
  if (host.parameterHandle == 0) {
    void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TestParameters));
    host.parameterHandle = reinterpret_cast<uint32_t>(block);
    ownParameters = host.parameterHandle;
  }
  return reinterpret_cast<TestParameters*>(host.parameterHandle);
}

}  // namespace

extern "C" void PATCHWERK_CALL ENTRYPOINT(int16_t selector, HostRecord* host, uint32_t* dataSlot,
                                          int16_t* resultOut) {
  if (*dataSlot != ownSlot) {
    *resultOut = 71;
    return;
  }
  if (*dataSlot == 0) {
    *dataSlot = reinterpret_cast<uint32_t>(
        HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TestInstance)));
    ownSlot = *dataSlot;
  }
  reinterpret_cast<TestInstance*>(*dataSlot)->calls++;
  if (selector != FILTER_ABOUT && host->parameterHandle != ownParameters) {
    *resultOut = 72;
    return;
  }
  int16_t result = 0;
  switch (selector) {
    case FILTER_ABOUT:
      break;
    case FILTER_PARAMETERS: {
      TestParameters* p = ensureParameters(*host);
      p->chosen = 1;
      std::memcpy(p->color, host->hostColor, 3);
      break;
    }
    case FILTER_PREPARE:
      host->prepareRequest = 0;
      break;
    case FILTER_START: {
      TestParameters* p = ensureParameters(*host);
      result = p->chosen ? fill(*host, *p) : 1;
      break;
    }
    case FILTER_CONTINUE:
      std::memset(&host->outputArea, 0, sizeof(host->outputArea));
      break;
    case FILTER_FINISH:
      break;
    default:
      result = -30100;
  }
  *resultOut = result;
}
