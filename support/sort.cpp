/*
 * Sorts records in place by partitioning around a pivot moved to the front of the range. Sorter
 * works on half-open index ranges, reaches records only through at, and passes the user word on to
 * each comparison. The exact sequence of comparisons and exchanges decides how equal records end
 * up, so even a harmless-looking reordering changes results.
 */
#include "support/sort.h"

#include <cstring>

void exchangeRecords(void* a, void* b, uint32_t recordSize) {
  auto* pa = static_cast<uint8_t*>(a);
  auto* pb = static_cast<uint8_t*>(b);
  if (recordSize > 32) {
    // 32-byte blocks, then the rest byte by byte (812 bytes: 25 blocks, 12 bytes).
    for (uint32_t block = 0; block < recordSize / 32; ++block) {
      uint8_t temp[32];
      std::memcpy(temp, pa, 32);
      std::memcpy(pa, pb, 32);
      std::memcpy(pb, temp, 32);
      pa += 32;
      pb += 32;
    }
    recordSize %= 32;
  }
  for (uint32_t i = 0; i < recordSize; ++i) {
    const uint8_t temp = pa[i];
    pa[i] = pb[i];
    pb[i] = temp;
  }
}

namespace {
struct Sorter {
  uint8_t* base;
  uint32_t size;
  CompareRecords compare;
  uintptr_t user;

  uint8_t* at(uint32_t i) const { return base + static_cast<size_t>(i) * size; }
  int32_t cmp(uint32_t i, uint32_t j) const { return compare(user, at(i), at(j)); }
  void swap(uint32_t i, uint32_t j) const {
    // The two areas given to memcpy must not overlap, so a record is never exchanged with itself.
    if (i != j) exchangeRecords(at(i), at(j), size);
  }

  void sort(uint32_t lo, uint32_t hi) const {
    while (hi - lo > 1) {
      const uint32_t n = hi - lo;
      if (n <= 24) {
        // For n = 5 this takes the record at offset 3; for n = 13 the offset is 0 and nothing
        // moves.
        swap(lo + 13 % n, lo);
      } else {
        const uint32_t a = lo, b = lo + n / 2, c = lo + 13 % n;
        uint32_t median;
        if (cmp(a, b) > 0) {
          if (cmp(a, c) <= 0)
            median = a;
          else if (cmp(b, c) > 0)
            median = b;
          else
            median = c;
        } else {
          if (cmp(a, c) > 0)
            median = a;
          else if (cmp(b, c) > 0)
            median = c;
          else
            median = b;
        }
        if (median != a) swap(median, lo);
      }
      uint32_t i = lo, j = hi;
      // Both scans stop at records equal to the pivot, and these are exchanged as well. Three
      // equal records a b c start as b a c, become b c a here and end as c b a.
      for (;;) {
        ++i;
        while (i < hi && cmp(i, lo) < 0) ++i;
        --j;
        while (j > lo && cmp(j, lo) > 0) --j;
        if (i < j)
          swap(i, j);
        else
          break;
      }
      // Nothing belongs before the pivot, so it is already in place and the range shrinks by one.
      if (j == lo) {
        ++lo;
        continue;
      }
      swap(lo, j);
      // Recursing into the smaller part and looping over the larger keeps the depth near log2 of
      // the count, even for unlucky pivots.
      if (j - lo < hi - j - 1) {
        sort(lo, j);
        lo = j + 1;
      } else {
        sort(j + 1, hi);
        hi = j;
      }
    }
  }
};
}  // namespace

void sortRecords(void* base, uint32_t count, uint32_t recordSize, CompareRecords compare,
                 uintptr_t userWord) {
  if (count < 2) return;
  Sorter{static_cast<uint8_t*>(base), recordSize, compare, userWord}.sort(0, count);
}
