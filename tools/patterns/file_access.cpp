#include "tools/patterns/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>

bool readInputFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes,
                   std::string& error) {
  // Not blocking: the open of a FIFO without a writer would wait for one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    error = "cannot read " + path + ": " +
            (code == ENOENT || code == ENOTDIR ? std::string("no such file")
                                               : std::string(std::strerror(code)));
    return false;
  }
  struct stat facts {};
  bool ok = fstat(fd, &facts) == 0;
  if (ok && !S_ISREG(facts.st_mode)) {
    error = "cannot read " + path + ": not a regular file";
    ok = false;
  } else if (ok && facts.st_size > limit) {
    error = "cannot read " + path + ": larger than " + std::to_string(limit >> 20) + " MiB";
    ok = false;
  }
  bytes.clear();
  // The size is read again as it grows: no more than the limit comes in.
  uint8_t chunk[65536];
  while (ok) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        ok = false;
      }
      break;
    }
    if (static_cast<int64_t>(bytes.size()) + n > limit) {
      error = "cannot read " + path + ": larger than " + std::to_string(limit >> 20) + " MiB";
      ok = false;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  return ok;
}

bool replaceFile(const std::string& path, const std::string& bytes) {
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == bytes.size() && fsync(fd) == 0;
  if (close(fd) == 0 && written && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

void removeLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  static const std::regex kTemp(R"(.+\.(png|pat)\.([0-9]+)-[0-9]+\.tmp)");
  while (const dirent* entry = readdir(dir)) {
    std::cmatch match;
    if (!std::regex_match(entry->d_name, match, kTemp)) continue;
    const long pid = std::stol(match[2].str());
    if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlink((folder + "/" + entry->d_name).c_str());
  }
  closedir(dir);
}
