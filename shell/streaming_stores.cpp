#include "shell/streaming_stores.h"

#include <cstring>
#include <numeric>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define PATCHWERK_STREAMING 1
// The 32-bit build targets processors without SSE2: only these functions may
// use it, and only after the run-time check.
#define SSE2_FUNCTION __attribute__((target("sse2")))
#else
#define PATCHWERK_STREAMING 0
#define SSE2_FUNCTION
#endif

namespace {
// One aligned 16-byte store past the cache.
SSE2_FUNCTION inline void store16(uint8_t* aligned, const uint8_t* source) {
#if PATCHWERK_STREAMING
  _mm_stream_si128(reinterpret_cast<__m128i*>(aligned),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
#else
  std::memcpy(aligned, source, 16);
#endif
}
}  // namespace

size_t streamCycle(size_t period) { return std::lcm(period, size_t{64}); }

bool streamingStoresAvailable() {
#if PATCHWERK_STREAMING
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

SSE2_FUNCTION void streamRow(const uint8_t* line, size_t period, uint8_t* row, size_t length) {
  size_t head = (16 - reinterpret_cast<uintptr_t>(row) % 16) % 16;
  if (head > length) head = length;
  std::memcpy(row, line, head);
  // Every 16-byte store starts 16 bytes further into the period, so the
  // sources repeat after cycle bytes, counted from the first aligned byte.
  const size_t cycle = streamCycle(period);
  const uint8_t* source = line + head % period;
  size_t offset = head, phase = 0;
  for (; offset + 64 <= length; offset += 64) {
    store16(row + offset, source + phase);
    store16(row + offset + 16, source + phase + 16);
    store16(row + offset + 32, source + phase + 32);
    store16(row + offset + 48, source + phase + 48);
    phase += 64;
    if (phase == cycle) phase = 0;
  }
  for (; offset + 16 <= length; offset += 16) {
    store16(row + offset, source + phase);
    phase += 16;
  }
  std::memcpy(row + offset, source + phase, length - offset);
}

void streamCopy(const uint8_t* source, uint8_t* row, size_t length) {
  // Within one period every source offset is below length.
  if (length > 0) streamRow(source, length, row, length);
}

SSE2_FUNCTION void finishStreaming() {
#if PATCHWERK_STREAMING
  _mm_sfence();
#endif
}
