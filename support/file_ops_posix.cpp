// Folder operations of the native build (tests, fuzzing, benchmarks).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "support/file_io.h"

bool makeFolder(const char* path) { return mkdir(path, 0777) == 0; }
bool removeFile(const char* path) { return unlink(path) == 0; }

bool renameFile(const char* from, const char* to) {
  // link + unlink gives rename's atomicity without replacing an existing file.
  if (link(from, to) != 0) return false;
  unlink(from);
  return true;
}

bool replaceFile(const char* from, const char* to) {
  if (takeFileFault(fileFaults.failReplaceAt)) return false;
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
    if (length >= extLength && std::strcmp(entry->d_name + length - extLength, extension) == 0) {
      found(entry->d_name, context);
    }
  }
  closedir(dir);
}
