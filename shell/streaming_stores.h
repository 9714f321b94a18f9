#ifndef PATCHWERK_SHELL_STREAMING_STORES_H
#define PATCHWERK_SHELL_STREAMING_STORES_H
// Non-temporal (streaming) stores for rows that repeat a short period of
// bytes. Ordinary stores read each cache line before writing it; streaming
// stores write whole lines past the cache, so a large area is written at the
// memory's write speed. They need SSE2, which is asked of the processor at
// run time: the 32-bit build also runs on processors without it.
//
// Use: if streamingStoresAvailable(), call streamRow for every row, then
// finishStreaming once before the host reads the buffer.
#include <cstddef>
#include <cstdint>

// A row is streamed in blocks of 64 bytes (a cache line), so its sources
// repeat after the least common multiple of 64 and the period: the line a
// row is streamed from holds its period repeated for period + that bytes.
size_t streamCycle(size_t period);

bool streamingStoresAvailable();
// Writes length bytes at row: row[i] = line[i % period]. line holds at least
// period + streamCycle(period) bytes. The unaligned head and tail (under 16
// bytes each) are written with ordinary stores.
void streamRow(const uint8_t* line, size_t period, uint8_t* row, size_t length);
// Writes length bytes at row from source (row[i] = source[i]): a period as
// long as the row, which never repeats, so source needs only length bytes.
void streamCopy(const uint8_t* source, uint8_t* row, size_t length);
// Orders the streamed stores before any later store or read of another thread.
void finishStreaming();

#endif
