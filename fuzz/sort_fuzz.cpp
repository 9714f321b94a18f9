// sortRecords on records of any size from 1 to 900 bytes, with comparisons
// that read the records (and so see any record that an exchange tore), many
// ties, and answers of any magnitude. Afterwards the array must be ordered
// and a permutation of what it held, nothing outside it may have been
// touched, and every comparison must have got two whole records of the array
// and the caller's user word.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "support/sort.h"

namespace {
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xC3;
constexpr size_t kMaxBytes = 1 << 16;
constexpr uint32_t kMaxCount = 4096;

struct Sorting {
  const uint8_t* base;
  uint32_t count;
  uint32_t size;
  uint32_t keyLength;  // how much of a record the order looks at
  int mode;
  uintptr_t userWord;
  long calls;
};
Sorting current;

int32_t compareRecords(uintptr_t userWord, const void* a, const void* b) {
  Sorting& s = current;
  FUZZ_CHECK(userWord == s.userWord);
  const auto* pa = static_cast<const uint8_t*>(a);
  const auto* pb = static_cast<const uint8_t*>(b);
  const size_t total = static_cast<size_t>(s.count) * s.size;
  FUZZ_CHECK(pa >= s.base && pa < s.base + total && (pa - s.base) % s.size == 0);
  FUZZ_CHECK(pb >= s.base && pb < s.base + total && (pb - s.base) % s.size == 0);
  ++s.calls;
  const int c = std::memcmp(pa, pb, s.keyLength);
  switch (s.mode) {
    case 0:  // the sign only
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    case 1:  // answers at the ends of the range
      return c < 0 ? INT32_MIN : c > 0 ? INT32_MAX : 0;
    case 2:  // few classes: long runs of equal records
      return static_cast<int32_t>(pa[0] % 3) - static_cast<int32_t>(pb[0] % 3);
    default:  // the last byte decides, descending
      return static_cast<int32_t>(pb[s.size - 1]) - static_cast<int32_t>(pa[s.size - 1]);
  }
}

std::vector<std::string> split(const uint8_t* base, uint32_t count, uint32_t size) {
  std::vector<std::string> records;
  for (uint32_t i = 0; i < count; ++i)
    records.emplace_back(reinterpret_cast<const char*>(base) + static_cast<size_t>(i) * size, size);
  return records;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint32_t recordSize = 1 + in.u16() % 900;
  const uint32_t limit =
      std::min<uint32_t>(static_cast<uint32_t>(kMaxBytes / recordSize), kMaxCount);
  const uint32_t count = in.u16() % (limit + 1);
  const int mode = in.byte() % 4;
  const uint32_t keyLength = 1 + in.byte() % recordSize;
  const uintptr_t userWord = static_cast<uintptr_t>(in.u32()) * 0x9E3779B1u;

  const size_t total = static_cast<size_t>(count) * recordSize;
  std::vector<uint8_t> block(total + 2 * kGuard, kGuardByte);
  uint8_t* base = block.data() + kGuard;
  // The rest of the input, repeated, makes the records; with little input
  // they repeat, which gives ties.
  for (size_t i = 0; i < total; ++i) base[i] = in.left() ? in.data[in.at + i % in.left()] : 0;
  std::vector<std::string> before = split(base, count, recordSize);

  current = Sorting{base, count, recordSize, keyLength, mode, userWord, 0};
  sortRecords(base, count, recordSize, compareRecords, userWord);

  for (size_t i = 0; i < kGuard; ++i) {
    FUZZ_CHECK(block[i] == kGuardByte);
    FUZZ_CHECK(block[kGuard + total + i] == kGuardByte);
  }
  if (count < 2) FUZZ_CHECK(current.calls == 0);
  const long callsBySort = current.calls;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    FUZZ_CHECK(compareRecords(userWord, base + static_cast<size_t>(i) * recordSize,
                              base + static_cast<size_t>(i + 1) * recordSize) <= 0);
  }
  // Quadratic at worst (every record equal to the pivot of its range).
  FUZZ_CHECK(callsBySort <= 2L * count * count + 8);
  std::vector<std::string> after = split(base, count, recordSize);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  FUZZ_CHECK(before == after);
  return 0;
}
