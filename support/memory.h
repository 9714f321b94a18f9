#ifndef PATCHWERK_SUPPORT_MEMORY_H
#define PATCHWERK_SUPPORT_MEMORY_H
// Every array and list node of the plug-in lives in a MemBlock: a zero-filled
// block that never moves and is released by its address. All of them come
// from allocBlock, so a test can make the N-th allocation fail
// (failAllocationAt) and count what is still alive (liveBlockCount).
#include <cstdint>

void* allocBlock(int32_t n);  // zero-filled, or nullptr when memory is exhausted
void freeBlock(void* block);  // nullptr does nothing
// A new zero-filled block of newSize bytes holding the first `keep` bytes of
// `old`, which is released. When no block can be had, `old` comes back
// unchanged and still valid.
void* resizeBlock(void* old, int32_t keep, int32_t newSize);
void fillBytes(void* dest, uint8_t value, int32_t n);  // n <= 0 does nothing

// The host keeps HandleBlocks as opaque 32-bit values; `data` is always the
// first field, so the plug-in reaches its block through it at any time.
struct HandleBlock {
  void* data;
  int32_t size;
};
HandleBlock* newHandleBlock(int32_t n);         // nullptr when either allocation fails
int32_t handleBlockSize(const HandleBlock* h);  // 0 for none
void freeHandleBlock(HandleBlock* h);

// Fault injection for tests: the n-th allocation from now fails (1 = the next
// one); 0 switches it off. With byThrowing it throws std::bad_alloc instead,
// as an allocation of the runtime would. The counters count allocBlock calls
// and live blocks.
void failAllocationAt(long n, bool byThrowing = false);
long allocationCount();
long liveBlockCount();

#endif
