#ifndef PATCHWERK_TESTS_FILE_BYTES_H
#define PATCHWERK_TESTS_FILE_BYTES_H
// Whole files as byte strings, through stdio in binary mode, for the tests of
// both builds.
#include <cstdio>
#include <string>

inline bool writeWholeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline bool readWholeFile(const std::string& path, std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return true;
}

#endif
