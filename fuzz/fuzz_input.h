#ifndef PATCHWERK_FUZZ_FUZZ_INPUT_H
#define PATCHWERK_FUZZ_FUZZ_INPUT_H
// What every fuzz target shares: a reader that takes values from the input
// bytes (zeros once they run out), the check that turns a broken invariant
// into a crash libFuzzer records, and a scratch folder of its own per process.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/file_bytes.h"

[[noreturn]] inline void fuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : fuzzCheckFailed(#condition, __FILE__, __LINE__))

struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  FuzzInput(const uint8_t* d, size_t n) : data(d), size(n) {}
  bool empty() const { return at >= size; }
  size_t left() const { return at < size ? size - at : 0; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
  // Up to n bytes into out, the rest filled with `fill`; returns how many came from the input.
  size_t bytes(void* out, size_t n, uint8_t fill = 0) {
    const size_t got = n < left() ? n : left();
    if (got) std::memcpy(out, data + at, got);
    if (got < n) std::memset(static_cast<uint8_t*>(out) + got, fill, n - got);
    at += got;
    return got;
  }
};

inline void fuzzRemoveTree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") fuzzRemoveTree(path + "/" + name);
      }
      closedir(dir);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// A folder for the files a target writes, made once per process and removed
// with its files at exit. /dev/shm keeps the many small writes off the disk.
inline const std::string& fuzzScratchFolder() {
  static const std::string folder = [] {
    struct stat info;
    const char* base = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s/patchwerk-fuzz-XXXXXX", base);
    if (!mkdtemp(buffer)) fuzzCheckFailed("mkdtemp", __FILE__, __LINE__);
    return std::string(buffer);
  }();
  static const bool removedAtExit = std::atexit([] { fuzzRemoveTree(fuzzScratchFolder()); }) == 0;
  (void)removedAtExit;
  return folder;
}

// Whole files through the tests' helpers; a file that cannot be written is
// a fault of the machine, not a finding, but it must not pass unnoticed.
inline void fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FUZZ_CHECK(writeWholeFile(path, std::string(reinterpret_cast<const char*>(data), size)));
}

inline std::string fuzzReadFile(const std::string& path) {
  std::string bytes;
  return readWholeFile(path, bytes) ? bytes : std::string();
}

#endif
