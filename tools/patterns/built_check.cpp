#include "tools/patterns/built_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The entries of the open folder `dir` and of its subfolders (symbolic
// links not followed), each looked up relative to its folder.
bool anyNewerIn(int dir, const struct timespec& stamp) {
  DIR* stream = fdopendir(dir);
  if (!stream) {
    close(dir);
    return false;
  }
  bool found = false;
  while (!found) {
    const dirent* entry = readdir(stream);
    if (!entry) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat s;
    if (fstatat(dirfd(stream), entry->d_name, &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
    found = newer(s.st_mtim, stamp);
    if (!found && S_ISDIR(s.st_mode)) {
      const int sub = openat(dirfd(stream), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (sub >= 0) found = anyNewerIn(sub, stamp);
    }
  }
  closedir(stream);
  return found;
}

bool anyNewer(const std::string& path, const struct timespec& stamp) {
  struct stat s;
  if (lstat(path.c_str(), &s) != 0) return false;
  if (newer(s.st_mtim, stamp)) return true;
  if (!S_ISDIR(s.st_mode)) return false;
  const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return dir >= 0 && anyNewerIn(dir, stamp);
}
}  // namespace

bool builtBeforeItsSources() {
  const char* stampPath = std::getenv("PATCHWERK_BUILT_STAMP");
  const char* sources = std::getenv("PATCHWERK_SOURCES");
  return stampPath && *stampPath && sources && newerThanStamp(stampPath, sources);
}

bool newerThanStamp(const char* stampPath, const char* sources) {
  struct stat stamp;
  if (stat(stampPath, &stamp) != 0) return true;
  const std::string list = sources;
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(':', at);
    if (end == std::string::npos) end = list.size();
    if (end > at && anyNewer(list.substr(at, end - at), stamp.st_mtim)) return true;
    at = end + 1;
  }
  return false;
}

int rebuildThroughTheLauncher(char** argv) {
  const char* launcher = std::getenv("PATCHWERK_REBUILD");
  if (!launcher || !*launcher || setenv("PATCHWERK_TOOL_STALE", "1", 1) != 0) return kExitStale;
  argv[0] = const_cast<char*>(launcher);
  execv(launcher, argv);
  std::fprintf(stderr,
               "patchwerk: the pattern tool is older than its sources, and %s could not be "
               "started to build it: %s\n",
               launcher, std::strerror(errno));
  return kExitStale;
}
