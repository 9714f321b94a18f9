#ifndef PATCHWERK_ABI_HOST_RECORD_H
#define PATCHWERK_ABI_HOST_RECORD_H
// The host filter interface as the plug-in and our host (patchwerk-host.exe)
// both see it: the HostRecord with the fields the plug-in uses at their byte
// offsets, the host services, and the colour request of the colour picker.
//
// Calling convention, fixed here once for both sides: ENTRYPOINT and every
// host service are __cdecl. The services take no context argument; a host
// keeps its own state beside the record (offset 0 is the host's own word).
//
// These records hold 32-bit addresses by definition, so they exist only in
// the 32-bit build.
#if !defined(_WIN32) || defined(_WIN64)
#error "host_record.h describes the 32-bit host ABI"
#endif

#include <cstddef>
#include <cstdint>

#include "support/rect16.h"

#define PATCHWERK_CALL __cdecl

struct ColorRequest {
  int32_t size;  // 36
  int16_t zero4;
  int16_t zero6;
  int16_t zero8;
  uint8_t unused10[10];
  int16_t red;  // +20, +22, +24: the starting colour, and the picked one
  int16_t green;
  int16_t blue;
  uint8_t unused26[10];
};
static_assert(sizeof(ColorRequest) == 36, "ColorRequest is 36 bytes");
static_assert(offsetof(ColorRequest, red) == 20 && offsetof(ColorRequest, blue) == 24,
              "ColorRequest layout");

using TestAbortProc = uint8_t(PATCHWERK_CALL*)();
using ReportProgressProc = void(PATCHWERK_CALL*)(int32_t done, int32_t total);
using FetchAreasProc = int16_t(PATCHWERK_CALL*)();
using PickColorProc = int16_t(PATCHWERK_CALL*)(ColorRequest* request);

#pragma pack(push, 1)
struct HostRecord {
  uint32_t hostWord;                  // 0: the host's own
  TestAbortProc testAbort;            // 4
  ReportProgressProc reportProgress;  // 8
  uint32_t parameterHandle;           // 12: a HandleBlock*, kept by the host between runs
  uint8_t unused16[4];
  int16_t planeCount;  // 20: bytes per pixel of the output buffer
  Rect16 filterArea;   // 22
  uint8_t unused30[18];
  int32_t prepareRequest;    // 48
  Rect16 inputArea;          // 52
  int16_t inputFirstPlane;   // 60
  int16_t inputLastPlane;    // 62
  Rect16 outputArea;         // 64
  int16_t outputFirstPlane;  // 72
  int16_t outputLastPlane;   // 74
  uint8_t unused76[8];
  uint8_t* outputData;   // 84
  int32_t outputStride;  // 88
  uint8_t auxFlagB;      // 92
  uint8_t auxFlagA;      // 93
  uint8_t unused94[2];
  Rect16 auxArea;  // 96
  uint8_t unused104[12];
  uint8_t hostColor[3];  // 116: red, green, blue
  uint8_t unused119[69];
  void* windowInfo;  // 188: its first 32-bit field is the owner window
  uint8_t unused192[32];
  FetchAreasProc fetchAreas;  // 224
  uint8_t unused228[20];
  int32_t scaleA;           // 248: 16.16 fixed point
  int32_t scaleB;           // 252
  PickColorProc pickColor;  // 256
  uint8_t unused260[252];
};
#pragma pack(pop)

static_assert(offsetof(HostRecord, testAbort) == 4, "");
static_assert(offsetof(HostRecord, reportProgress) == 8, "");
static_assert(offsetof(HostRecord, parameterHandle) == 12, "");
static_assert(offsetof(HostRecord, planeCount) == 20, "");
static_assert(offsetof(HostRecord, filterArea) == 22, "");
static_assert(offsetof(HostRecord, prepareRequest) == 48, "");
static_assert(offsetof(HostRecord, inputArea) == 52, "");
static_assert(offsetof(HostRecord, inputFirstPlane) == 60, "");
static_assert(offsetof(HostRecord, inputLastPlane) == 62, "");
static_assert(offsetof(HostRecord, outputArea) == 64, "");
static_assert(offsetof(HostRecord, outputFirstPlane) == 72, "");
static_assert(offsetof(HostRecord, outputLastPlane) == 74, "");
static_assert(offsetof(HostRecord, outputData) == 84, "");
static_assert(offsetof(HostRecord, outputStride) == 88, "");
static_assert(offsetof(HostRecord, auxFlagB) == 92 && offsetof(HostRecord, auxFlagA) == 93, "");
static_assert(offsetof(HostRecord, auxArea) == 96, "");
static_assert(offsetof(HostRecord, hostColor) == 116, "");
static_assert(offsetof(HostRecord, windowInfo) == 188, "");
static_assert(offsetof(HostRecord, fetchAreas) == 224, "");
static_assert(offsetof(HostRecord, scaleA) == 248 && offsetof(HostRecord, scaleB) == 252, "");
static_assert(offsetof(HostRecord, pickColor) == 256, "");
static_assert(sizeof(HostRecord) == 512, "HostRecord is 512 bytes");

// The selectors of ENTRYPOINT: the phases of a filter run.
enum FilterSelector : int16_t {
  FILTER_ABOUT = 0,
  FILTER_PARAMETERS = 1,
  FILTER_PREPARE = 2,
  FILTER_START = 3,
  FILTER_CONTINUE = 4,
  FILTER_FINISH = 5,
};

// The exported entry point.
using EntryPointProc = void(PATCHWERK_CALL*)(int16_t selector, HostRecord* hostRecord,
                                             uint32_t* dataSlot, int16_t* resultOut);

#endif
