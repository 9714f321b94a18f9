#ifndef PATCHWERK_SUPPORT_SORT_H
#define PATCHWERK_SUPPORT_SORT_H
// The one sort of the plug-in: an in-place quicksort of fixed-size records
// whose pivot choice, partition and recursion are fixed, so that the order in
// which equal records come out is part of its behaviour (nearest-colour ties
// and the order of patterns with equal names depend on it). Not stable.
#include <cstdint>

// Negative when a belongs before b, 0 when equal, positive when after.
using CompareRecords = int32_t (*)(uintptr_t userWord, const void* a, const void* b);

void sortRecords(void* base, uint32_t count, uint32_t recordSize, CompareRecords compare,
                 uintptr_t userWord);
void exchangeRecords(void* a, void* b, uint32_t recordSize);

#endif
