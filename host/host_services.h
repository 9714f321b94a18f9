#ifndef PATCHWERK_HOST_HOST_SERVICES_H
#define PATCHWERK_HOST_HOST_SERVICES_H
// The host's side of the filter interface: the HostRecord filled from the
// image and the options, and the four services (__cdecl, no context
// argument, so they reach the state of the current run through one pointer
// set by bindHostServices).
//
// Codes the services return besides 0 (signed 16-bit, passed back by the
// plug-in and printed by the host as "result: CODE"):
//   kAreaOutside   -30901  fetchAreas: outputArea reaches outside the image
//   kAreaEmpty     -30902  fetchAreas: outputArea is empty or negative
//   kBadRequest    -30903  pickColor: no request, or its size is not 36
//   -128                   pickColor: the user cancelled (or no dialog could open)
//   CODE                   fetchAreas, with --fail-fetch N,CODE at the N-th call
// A refused fetchAreas hands out no buffer: outputData is set to nullptr.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "abi/host_record.h"
#include "host/image_io.h"

struct HostOptions;

constexpr int16_t kAreaOutside = -30901;
constexpr int16_t kAreaEmpty = -30902;
constexpr int16_t kBadRequest = -30903;
constexpr int16_t kPickCancelled = -128;

// The record windowInfo points at: its first field is the owner window.
struct WindowInfo {
  HWND owner;
};

struct HostServiceState {
  HostRecord* record = nullptr;
  Image* image = nullptr;     // the buffer fetchAreas hands out; nullptr: none
  FILE* trace = nullptr;      // --trace, or nullptr
  int32_t stopAfter = -1;     // testAbort says stop from call stopAfter + 1 on
  int32_t failFetchCall = 0;  // the fetchAreas call that returns failFetchCode
  int16_t failFetchCode = 0;
  int32_t testAbortCalls = 0;  // counted over the whole process
  int32_t fetchCalls = 0;
  bool progressBar = false;    // draw progress on stderr
  bool progressShown = false;  // a bar line is open
  HWND owner = nullptr;        // for the colour picker when no window is active
  std::string refusal;         // why the last fetchAreas was refused, or ""
};

// Colours the colour picker answers with, in order, without showing its
// dialog (the dialog driver's --gradient); then it shows the dialog again.
// Safe from any thread.
void scriptColorAnswers(const uint8_t (*colors)[3], int count);
int scriptedAnswersLeft();

// Whether outputArea may be handed out of an image of this size: 0, kAreaEmpty
// or kAreaOutside.
int16_t checkOutputArea(const Rect16& area, int32_t width, int32_t height);

// Makes state the one the services work on and puts them into record.
void bindHostServices(HostRecord& record, HostServiceState& state);

// The record of one run: services bound, planes and filter area from the image
// (or none), the options' area and colour, parameterHandle as kept so far.
void fillHostRecord(HostRecord& record, HostServiceState& state, const HostOptions& options,
                    Image* image, uint32_t parameterHandle, WindowInfo* windowInfo);

// The progress bar on stderr, when state.progressBar says so.
void drawProgress(HostServiceState& state, int32_t done, int32_t total);

// One line into the trace file, if there is one; flushed at once.
void traceLine(HostServiceState& state, const char* format, ...);

// A hidden top-level window of the host to own the plug-in's dialogs; the
// console window when none can be made; 0 without a display.
HWND createOwnerWindow();
// Hands window, made ahead of the run, to the next createOwnerWindow.
void keepOwnerWindow(HWND window);

#endif
