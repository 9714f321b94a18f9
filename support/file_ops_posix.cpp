// File operations of the native build (tests, fuzzing, benchmarks, tools).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/file_io.h"
#include "support/file_platform.h"

//--- streams and stamps -----------------------------------------------------------

FILE* openStream(const char* path, const char* mode) { return std::fopen(path, mode); }

// O_EXCL makes the existence check and the creation one step, so two processes cannot both make
// the file. Once fdopen succeeds the stream owns fd, and fclose releases both; only a failed
// fdopen leaves fd to be closed here.
FILE* createStreamExclusive(const char* path, bool text) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return nullptr;
  FILE* made = fdopen(fd, text ? "w" : "wb");
  if (!made) close(fd);
  return made;
}

// Asks the descriptor, so the stream's position does not move; bytes still waiting in the stdio
// buffer are not counted.
bool streamLength(FILE* stream, int64_t& size) {
  struct stat info;
  if (fstat(fileno(stream), &info) != 0) return false;
  size = static_cast<int64_t>(info.st_size);
  return true;
}

namespace {
FileStamp stampOf(const struct stat& info) {
  FileStamp stamp = {};
  stamp.present = 1;
  stamp.size = static_cast<int64_t>(info.st_size);
  // Nanoseconds in one number, widened before the multiplication: 2 s and 5 ns give 2000000005.
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.identity = static_cast<uint64_t>(info.st_dev) << 40 ^ static_cast<uint64_t>(info.st_ino);
  return stamp;
}
}  // namespace

FileStamp streamStamp(FILE* stream) {
  struct stat info;
  if (fstat(fileno(stream), &info) != 0) return FileStamp{};
  return stampOf(info);
}

// A folder gives the same zeroed stamp as a missing path, so present is 1 only for something that
// is not a folder.
FileStamp stampOfPath(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return FileStamp{};
  return stampOf(info);
}

unsigned long processNumber() { return static_cast<unsigned long>(getpid()); }

void sleepMilliseconds(int milliseconds) {
  // tv_nsec has to stay below one second, hence the split: 1500 becomes 1 s and 500000000 ns.
  const timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

//--- the lock ---------------------------------------------------------------------

struct FolderLock {
  int fd;
  char path[2048];
};

FolderLock* tryLockFile(const char* path, bool& busy) {
  busy = false;
  // A longer path would be cut when it is stored below, and releaseLockFile would then unlink
  // another name.
  if (std::strlen(path) >= sizeof(FolderLock::path)) return nullptr;
  const int fd = open(path, O_RDWR | O_CREAT, 0666);
  if (fd < 0) return nullptr;
  busy = true;
  // The holder removes the file before it lets go, so a lock taken on a file
  // that no longer has the name is no lock: the next try makes a new one.
  struct stat held;
  struct stat named;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 || stat(path, &named) != 0 ||
      held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
    close(fd);
    return nullptr;
  }
  auto* lock = static_cast<FolderLock*>(std::malloc(sizeof(FolderLock)));
  if (!lock) {
    close(fd);
    return nullptr;
  }
  lock->fd = fd;
  std::snprintf(lock->path, sizeof lock->path, "%s", path);
  return lock;
}

// The name has to go while the lock is still held. Closed first, the file could be locked by
// another process before the unlink, which would then take the name away from that new holder and
// let a third process lock a fresh file beside it.
void releaseLockFile(FolderLock* lock) {
  unlink(lock->path);
  close(lock->fd);
  std::free(lock);
}

//--- folders ----------------------------------------------------------------------

bool makeFolder(const char* path) { return mkdir(path, 0777) == 0; }
bool removeFile(const char* path) { return unlink(path) == 0; }

bool renameFile(const char* from, const char* to) {
  // link + unlink gives rename's atomicity without replacing an existing file.
  if (link(from, to) != 0) return false;
  // Until this call both names lead to the same file, so the content is never without a name.
  unlink(from);
  return true;
}

bool replaceFile(const char* from, const char* to) {
  if (takeFileFault(fileFaults.failReplaceAt)) return false;
  // The new file takes the old one's permissions: a read-only collection
  // stays read-only.
  struct stat old;
  // The mask drops the file type bits and keeps the permissions: 0100444 becomes 0444. This runs
  // before the rename so that the new file never shows under the old name with other permissions;
  // without an old file the chmod is skipped.
  if (stat(to, &old) == 0 && chmod(from, old.st_mode & 07777) != 0) return false;
  return std::rename(from, to) == 0;
}

bool createFileExclusive(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool isFolder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing;
// isFolder follows them.
bool pathExists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

void listFolder(const char* folder, const char* extension,
                void (*found)(const char* name, void* context), void* context) {
  DIR* dir = opendir(folder);
  if (!dir) return;
  const size_t extLength = std::strlen(extension);
  while (dirent* entry = readdir(dir)) {
    const size_t length = std::strlen(entry->d_name);
    // Compares the tail, case kept: for "a.col" and ".col" it starts at offset 1. The type of the
    // entry is not looked at, so a folder with a matching name is reported too.
    if (length >= extLength && std::strcmp(entry->d_name + length - extLength, extension) == 0) {
      found(entry->d_name, context);
    }
  }
  closedir(dir);
}
