#include "support/file_io.h"

#include <cstdio>
#include <cstring>

#include "support/file_platform.h"
#include "support/paths.h"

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
  return reinterpret_cast<FileHandle*>(openStream(path, mode));
}

// A look only, which never fails a write: it takes no injected fault.
bool fileHoldsText(const char* path, const char* text, int32_t n) {
  if (!path || !path[0] || isFolder(path)) return false;
  FILE* in = openStream(path, "rb");
  if (!in) return false;
  bool same = true;
  for (int32_t i = 0; i < n && same; ++i) {
    if (text[i] != '\n') {
      same = std::fgetc(in) == static_cast<unsigned char>(text[i]);
      continue;
    }
    for (const char* end = kTextLineEnd; *end && same; ++end)
      same = std::fgetc(in) == static_cast<unsigned char>(*end);
  }
  same = same && std::fgetc(in) == EOF;
  std::fclose(in);
  return same;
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
  int64_t whole = 0;
  if (fileSize64(file, whole) != 0) return RESULT_FILE_ERROR;
  size = whole > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(whole);
  return RESULT_OK;
}

ResultCode fileSize64(FileHandle* file, int64_t& size) {
  size = 0;
  if (!file) return RESULT_FILE_ERROR;
  std::fflush(stream(file));
  if (!streamLength(stream(file), size)) return RESULT_FILE_ERROR;
  std::fseek(stream(file), 0, SEEK_SET);
  return RESULT_OK;
}

bool readLine(FileHandle* file, char* buffer, int capacity) {
  if (!file || capacity < 2) return false;
  return std::fgets(buffer, capacity, stream(file)) != nullptr;
}

//--- stamps -----------------------------------------------------------------------

FileStamp stampOfFile(FileHandle* file) {
  if (!file) return FileStamp{};
  return streamStamp(stream(file));
}

bool sameStamp(const FileStamp& a, const FileStamp& b) {
  return a.present == b.present &&
         (!a.present || (a.size == b.size && a.modified == b.modified && a.identity == b.identity));
}

//--- temporary files and the lock -------------------------------------------------

FileHandle* createTemporaryFile(const char* folder, const char* prefix, bool text, char* path,
                                int capacity) {
  if (takeFileFault(fileFaults.failTemporaryAt)) return nullptr;
  static unsigned long counter = 0;
  // The process number keeps two processes apart, the counter two saves of
  // one; a name that is taken all the same (a leftover) is passed over.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int n =
        std::snprintf(path, static_cast<size_t>(capacity), "%s" PATH_SEP_STR "%s-%08lx-%lu.tmp",
                      folder, prefix, processNumber(), ++counter);
    if (n < 0 || n >= capacity) return nullptr;
    if (FILE* made = createStreamExclusive(path, text)) return reinterpret_cast<FileHandle*>(made);
    if (!pathExists(path)) return nullptr;  // not a name taken: the folder refuses
  }
  return nullptr;
}

FolderLock* lockFolder(const char* folder, const char* name, int waitMilliseconds, bool* busyOut) {
  if (busyOut) *busyOut = false;
  char path[2048];
  const int n =
      std::snprintf(path, sizeof path, "%s" PATH_SEP_STR "%s.lock", folder ? folder : "", name);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return nullptr;
  if (takeFileFault(fileFaults.failLockAt)) {
    if (busyOut) *busyOut = true;
    return nullptr;
  }
  constexpr int kStep = 10;
  for (int waited = 0;; waited += kStep) {
    bool busy = false;
    if (FolderLock* lock = tryLockFile(path, busy)) return lock;
    if (!busy) return nullptr;  // a folder that refuses it
    if (waited >= waitMilliseconds) {
      if (busyOut) *busyOut = true;
      return nullptr;
    }
    sleepMilliseconds(kStep);
  }
}

void unlockFolder(FolderLock* lock) {
  if (lock) releaseLockFile(lock);
}

namespace {
struct StaleScan {
  const char* folder;
  const char* prefix;
};

void removeIfStale(const char* name, void* context) {
  const StaleScan& scan = *static_cast<StaleScan*>(context);
  if (std::strncmp(name, scan.prefix, std::strlen(scan.prefix)) != 0) return;
  char path[2048];
  const int n = std::snprintf(path, sizeof path, "%s" PATH_SEP_STR "%s", scan.folder, name);
  if (n > 0 && n < static_cast<int>(sizeof path) && !isFolder(path)) removeName(path);
}
}  // namespace

void removeLeftoverFiles(const char* folder, const char* prefix) {
  StaleScan scan = {folder, prefix};
  listFolder(folder, ".tmp", removeIfStale, &scan);
}

void removeStaleTemporaryFiles(const char* folder, const char* prefix, const char* lockName) {
  FolderLock* lock = lockFolder(folder, lockName, 0);
  if (!lock) return;  // a save runs: its file is not stale, and the next start tidies up
  removeLeftoverFiles(folder, prefix);
  unlockFolder(lock);
}
