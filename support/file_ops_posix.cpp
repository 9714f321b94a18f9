// File operations of the native build (tests, fuzzing, benchmarks, tools).
#include <dirent.h>
#include <errno.h>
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

const char kTextLineEnd[] = "\n";

FILE* openStream(const char* path, const char* mode) {
  // Without blocking on a FIFO or a device, and only a regular file: what
  // else has that name is no file of ours to read or write.
  const bool reading = mode[0] == 'r';
  int flags = reading ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, mode);
  if (!stream) close(fd);
  return stream;
}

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

// An open-file-description lock on the file's first byte: it conflicts with
// the POSIX record locks a Wine server takes for LockFileEx on the same
// range, and, unlike those, with another description of this process, and it
// outlives the closing of other descriptors of the file.
struct FolderLock {
  int fd;
};

FolderLock* tryLockFile(const char* path, bool& busy) {
  busy = false;
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // A link of that name is taken away, never followed.
    struct stat link;
    if (fd < 0 && errno == ELOOP && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) unlink(path);
  }
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
    busy = errno == EAGAIN || errno == EACCES;
    close(fd);
    return nullptr;
  }
  auto* lock = static_cast<FolderLock*>(std::malloc(sizeof(FolderLock)));
  if (!lock) {
    close(fd);
    return nullptr;
  }
  lock->fd = fd;
  return lock;
}

void releaseLockFile(FolderLock* lock) {
  close(lock->fd);  // lets the lock go
  std::free(lock);
}

//--- folders ----------------------------------------------------------------------

bool makeFolder(const char* path) { return mkdir(path, 0777) == 0; }
bool removeFile(const char* path) { return unlink(path) == 0; }

// unlink never follows a link: it removes the name.
bool removeName(const char* path) { return unlink(path) == 0; }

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
