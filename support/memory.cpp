/*
 * Hands out zero-filled blocks and keeps two tallies, allocation attempts and blocks still alive,
 * beside a countdown that can force one attempt to fail. Resizing and handle blocks are built on
 * allocBlock and freeBlock, so the countdown and both tallies cover them as well. The state is
 * shared by the whole process and has no locking.
 */
#include "support/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
long failAt = 0;  // countdown; 0 = never fail
bool failByThrowing = false;
long allocations = 0;
long live = 0;
}  // namespace

void failAllocationAt(long n, bool byThrowing) {
  failAt = n;
  failByThrowing = byThrowing;
}
long allocationCount() { return allocations; }
long liveBlockCount() { return live; }

void* allocBlock(int32_t n) {
  ++allocations;
  // A countdown of 1 fails this call; it then rests at 0, so later calls succeed again.
  if (failAt > 0 && --failAt == 0) {
    if (failByThrowing) throw std::bad_alloc();
    return nullptr;
  }
  if (n < 0) return nullptr;
  // Zero bytes become one, so that nullptr means failure and not an empty block.
  void* block = std::calloc(1, n > 0 ? static_cast<size_t>(n) : 1);
  if (block) ++live;
  return block;
}

void freeBlock(void* block) {
  if (!block) return;
  --live;
  std::free(block);
}

// keep must not exceed the size of either block. The old block is freed only after the copy, which
// is why a failure can still return it.
void* resizeBlock(void* old, int32_t keep, int32_t newSize) {
  void* block = allocBlock(newSize);
  if (!block) return old;
  if (old) {
    if (keep > 0) std::memcpy(block, old, static_cast<size_t>(keep));
    freeBlock(old);
  }
  return block;
}

void fillBytes(void* dest, uint8_t value, int32_t n) {
  if (n > 0) std::memset(dest, value, static_cast<size_t>(n));
}

HandleBlock* newHandleBlock(int32_t n) {
  auto* h = static_cast<HandleBlock*>(allocBlock(sizeof(HandleBlock)));
  if (!h) return nullptr;
  h->data = allocBlock(n);
  if (!h->data) {
    freeBlock(h);
    return nullptr;
  }
  h->size = n;
  return h;
}

int32_t handleBlockSize(const HandleBlock* h) { return h && h->data ? h->size : 0; }

void freeHandleBlock(HandleBlock* h) {
  if (!h) return;
  freeBlock(h->data);
  freeBlock(h);
}
