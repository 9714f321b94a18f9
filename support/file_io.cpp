#include "support/file_io.h"

#include <cstdio>

FileFaults fileFaults = {};

bool takeFileFault(long& countdown) { return countdown > 0 && --countdown == 0; }

namespace {

FILE* stream(FileHandle* file) { return reinterpret_cast<FILE*>(file); }
}  // namespace

FileHandle* openFile(const char* path, const char* mode) {
  if (takeFileFault(fileFaults.failOpenAt)) return nullptr;
  if (!path || !path[0]) return nullptr;
  // A folder is never a file to read or write; POSIX would open it for
  // reading and report a size of its own (Windows refuses it already).
  if (isFolder(path)) return nullptr;
  return reinterpret_cast<FileHandle*>(std::fopen(path, mode));
}

ResultCode readExact(FileHandle* file, int32_t& n, void* buffer) {
  if (n <= 0) return RESULT_OK;
  if (!file ||
      std::fread(buffer, 1, static_cast<size_t>(n), stream(file)) != static_cast<size_t>(n)) {
    n = 0;
    return RESULT_READ_SHORT;
  }
  return RESULT_OK;
}

int32_t readSome(FileHandle* file, int32_t n, void* buffer) {
  if (!file || n <= 0) return 0;
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(n), stream(file)));
}

ResultCode writeBytes(FileHandle* file, int32_t n, const void* buffer) {
  if (n <= 0) return RESULT_OK;
  if (!file || takeFileFault(fileFaults.failWriteAt)) return RESULT_FILE_ERROR;
  if (std::fwrite(buffer, 1, static_cast<size_t>(n), stream(file)) != static_cast<size_t>(n))
    return RESULT_FILE_ERROR;
  return RESULT_OK;
}

ResultCode closeFile(FileHandle* file) {
  if (!file) return RESULT_OK;
  const bool failed = std::fflush(stream(file)) != 0 || std::ferror(stream(file)) != 0;
  const bool closeFailed = std::fclose(stream(file)) != 0;
  if (takeFileFault(fileFaults.failCloseAt)) return RESULT_FILE_ERROR;
  return failed || closeFailed ? RESULT_FILE_ERROR : RESULT_OK;
}

ResultCode fileSize(FileHandle* file, int32_t& size) {
  size = 0;
  if (!file) return RESULT_FILE_ERROR;
  if (std::fseek(stream(file), 0, SEEK_END) == 0) {
    const long end = std::ftell(stream(file));
    if (end > 0) size = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(end);
  }
  std::fseek(stream(file), 0, SEEK_SET);
  return RESULT_OK;
}

bool readLine(FileHandle* file, char* buffer, int capacity) {
  if (!file || capacity < 2) return false;
  return std::fgets(buffer, capacity, stream(file)) != nullptr;
}
