// patchwerk-standby [CHECK...] FOLDER KEY -- ARGUMENT...: hands the host's
// command line to the standby host waiting in FOLDER (host/standby.h has the
// protocol) and waits until it has run it. The launcher holds the slot
// meanwhile, so this is the only client of FOLDER.
//
// The checks come first, each the work of a process that the launcher
// would otherwise start for the run:
//   --built STAMP SOURCES  ends with 77 when an entry of SOURCES (folders and
//                          files separated by ':') is newer than STAMP, the
//                          build's start, or STAMP is missing;
//   --same BUILT INSTALLED ends with 78 when the two files' bytes differ (or
//                          one of them is missing, BUILT with 77);
//   --key-of EXE           the key is EXE's device, inode, size and write
//                          time, as `stat -L -c %d:%i:%s:%.9Y` gives them (77
//                          when EXE is missing); KEY is then left out.
// 77 and 78 mean that nothing ran: the launcher builds or installs and asks
// again.
//
// Exit status: the host's; 75 when no standby took the request, so that
// nothing ran and the launcher starts the host itself; 76 when a standby of
// another build answered "stale" and ended, so that nothing ran and another
// standby may wait behind it; 74 when the standby ended before it
// completed (the host's own statuses are 0 to 3); 130 after SIGINT, SIGTERM
// or SIGHUP. So the status alone tells the launcher whether the run
// completed, and the standby's run needs no completion file.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tools/patterns/built_check.h"

extern char** environ;

namespace {

const int kEndedEarly = 74;
const int kNotTaken = 75;
const int kStale = 76;
const int kSourcesNewer = 77;
const int kNotInstalled = 78;
// A standby that holds the FIFO but does not take the request in this time
// is stuck starting: the request is taken back and the host started anew.
const int kTakeTimeoutMs = 30000;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  if (write(signalPipe[1], &byte, 1) < 0) {
  }
}

// A terminal as the path of its device, which the standby opens itself, so
// that output stays live and the progress bar shows; anything else as a
// file of the run's folder, shown after the run.
std::string outputFor(int fd, const std::string& file) {
  if (isatty(fd)) {
    if (const char* name = ttyname(fd)) return name;
  }
  const int created = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (created < 0) return "";
  close(created);
  return file;
}

void copyOut(const std::string& path, int fd) {
  const int in = open(path.c_str(), O_RDONLY);
  if (in < 0) return;
  char buffer[65536];
  ssize_t n;
  while ((n = read(in, buffer, sizeof buffer)) > 0) {
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = write(fd, buffer + off, n - off);
      if (w <= 0) break;
      off += w;
    }
  }
  close(in);
}

struct Run {
  std::string folder;  // the run's own folder in FOLDER
  std::string out, err, done, stop;
  bool outIsFile = false, errIsFile = false;
  int doneFd = -1;
  ~Run() {
    if (doneFd >= 0) close(doneFd);
    if (folder.empty()) return;
    for (const std::string& p : {out, err, done, stop})
      if (p.compare(0, folder.size(), folder) == 0) unlink(p.c_str());
    rmdir(folder.c_str());
  }
};

// The request's bytes back out of the FIFO: true when they were still there,
// so that no standby has them.
bool takeBack(const std::string& fifo, size_t size) {
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  std::vector<char> buffer(size + 1);
  const ssize_t n = read(fd, buffer.data(), buffer.size());
  close(fd);
  return n == static_cast<ssize_t>(size);
}

long nowMs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

void sendStop(const std::string& stop) {
  const int fd = open(stop.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return;
  if (write(fd, "x", 1) < 0) {
  }
  close(fd);
}

// Whether the two files hold the same bytes; 0 when they do, or the status
// for the one that is missing or differs.
int sameBytes(const char* built, const char* installed) {
  const int a = open(built, O_RDONLY | O_CLOEXEC);
  if (a < 0) return kSourcesNewer;
  const int b = open(installed, O_RDONLY | O_CLOEXEC);
  struct stat sa, sb;
  bool same = b >= 0 && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISREG(sb.st_mode) &&
              sa.st_size == sb.st_size;
  static char left[65536], right[65536];
  while (same) {
    const ssize_t n = read(a, left, sizeof left);
    if (n <= 0) {
      same = n == 0 && read(b, right, 1) == 0;
      break;
    }
    ssize_t m = 0;
    for (ssize_t got; m < n && (got = read(b, right + m, n - m)) > 0;) m += got;
    same = m == n && memcmp(left, right, n) == 0;
  }
  close(a);
  if (b >= 0) close(b);
  return same ? 0 : kNotInstalled;
}

bool keyOf(const char* path, std::string& key) {
  struct stat s;
  if (stat(path, &s) != 0) return false;
  char text[128];
  snprintf(text, sizeof text, "%llu:%llu:%lld:%lld.%09ld",
           static_cast<unsigned long long>(s.st_dev), static_cast<unsigned long long>(s.st_ino),
           static_cast<long long>(s.st_size), static_cast<long long>(s.st_mtim.tv_sec),
           static_cast<long>(s.st_mtim.tv_nsec));
  key = text;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  std::string key;
  bool keyGiven = false;
  for (; at < argc && strncmp(argv[at], "--", 2) == 0 && argv[at][2]; ++at) {
    if (strcmp(argv[at], "--built") == 0 && at + 2 < argc) {
      if (newerThanStamp(argv[at + 1], argv[at + 2])) return kSourcesNewer;
      at += 2;
    } else if (strcmp(argv[at], "--same") == 0 && at + 2 < argc) {
      if (const int status = sameBytes(argv[at + 1], argv[at + 2])) return status;
      at += 2;
    } else if (strcmp(argv[at], "--key-of") == 0 && at + 1 < argc) {
      if (!keyOf(argv[++at], key)) return kSourcesNewer;
      keyGiven = true;
    } else {
      break;
    }
  }
  const int folderAt = at, dashesAt = at + (keyGiven ? 1 : 2);
  if (dashesAt >= argc || strcmp(argv[dashesAt], "--") != 0) {
    fprintf(stderr, "usage: patchwerk-standby [CHECK...] FOLDER KEY -- ARGUMENT...\n");
    return 2;
  }
  if (!keyGiven) key = argv[folderAt + 1];
  char absolute[PATH_MAX];
  if (!realpath(argv[folderAt], absolute)) return kNotTaken;
  const std::string folder = absolute;
  const std::string fifo = folder + "/req";
  const int request = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (request < 0) return kNotTaken;  // no standby holds it (ENXIO), or none was made

  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return kNotTaken;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  Run run;
  std::string made = folder + "/run-XXXXXX";
  if (!mkdtemp(&made[0])) return kNotTaken;
  run.folder = made;
  run.done = made + "/done";
  run.stop = made + "/stop";
  if (mkfifo(run.done.c_str(), 0600) != 0 || mkfifo(run.stop.c_str(), 0600) != 0) return kNotTaken;
  run.out = outputFor(1, made + "/out");
  run.err = outputFor(2, made + "/err");
  if (run.out.empty() || run.err.empty()) return kNotTaken;
  run.outIsFile = run.out.compare(0, made.size(), made) == 0;
  run.errIsFile = run.err.compare(0, made.size(), made) == 0;
  run.doneFd = open(run.done.c_str(), O_RDONLY | O_NONBLOCK);
  if (run.doneFd < 0) return kNotTaken;

  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return kNotTaken;
  std::vector<std::string> fields = {"patchwerk-standby 1",
                                     key,
                                     std::to_string(getpid()),
                                     cwd,
                                     run.out,
                                     run.err,
                                     run.done,
                                     run.stop};
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "PATCHWERK_", 10) == 0 && strchr(*e, '=')) environment.push_back(*e);
  fields.push_back(std::to_string(environment.size()));
  fields.insert(fields.end(), environment.begin(), environment.end());
  for (int i = dashesAt + 1; i < argc; ++i) fields.push_back(argv[i]);
  std::string bytes;
  for (const std::string& f : fields) {
    if (f.find('\0') != std::string::npos) return kNotTaken;
    bytes += f;
    bytes += '\0';
  }
  // One write of at most PIPE_BUF bytes is whole in the FIFO, and whole in
  // the one standby that reads it.
  if (bytes.size() > PIPE_BUF) return kNotTaken;
  if (write(request, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return kNotTaken;

  std::string said;
  bool taken = false, stopped = false, givenUp = false;
  int waited = 0;
  long since = nowMs();
  for (;;) {
    struct pollfd fds[3] = {{run.doneFd, POLLIN, 0}, {signalPipe[0], POLLIN, 0}, {request, 0, 0}};
    const int step = 200;
    const int ready = poll(fds, taken || givenUp ? 2 : 3, step);
    if (ready < 0) continue;  // a signal: its byte is in the pipe
    if (fds[1].revents & POLLIN) {
      char b;
      while (read(signalPipe[0], &b, 1) > 0) {
      }
      if (!taken && takeBack(fifo, bytes.size())) return 130;
      sendStop(run.stop);
      stopped = true;
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char buffer[256];
      const ssize_t n = read(run.doneFd, buffer, sizeof buffer);
      if (n > 0) {
        said.append(buffer, n);
        if (said.compare(0, 6, "stale\n") == 0) return kStale;
        if (said.compare(0, 6, "taken\n") == 0) taken = true;
        // Its output is written before this line: the standby's own end
        // (Wine takes a while to end a process) is no part of the run.
        if (said.find("completed ") != std::string::npos && said.back() == '\n') break;
        continue;
      }
      if (n == 0) break;  // the standby has ended
    }
    if (!taken) {
      const long now = nowMs();
      waited = static_cast<int>(now - since);
      // Every standby that held the FIFO has gone, or none takes it in time.
      if (((fds[2].revents & POLLERR) && !givenUp) || waited >= kTakeTimeoutMs) {
        if (takeBack(fifo, bytes.size())) return kNotTaken;
        if (givenUp) {
          // Read, but never taken: without its "done" no standby runs it.
          unlink(run.done.c_str());
          char buffer[256];
          const ssize_t n = read(run.doneFd, buffer, sizeof buffer);
          if (n <= 0) {
            fprintf(stderr, "patchwerk: the standby host read the command but did not take it\n");
            return kEndedEarly;
          }
          said.append(buffer, n);
          taken = said.compare(0, 6, "taken\n") == 0;
          if (!taken) return kStale;
          continue;
        }
        givenUp = true;  // read by a standby, which says so on "done" in time
        since = nowMs();
      }
    }
  }
  close(request);
  if (run.outIsFile) copyOut(run.out, 1);
  if (run.errIsFile) copyOut(run.err, 2);
  if (stopped) return 130;
  const size_t completed = said.find("completed ");
  if (completed == std::string::npos) return kEndedEarly;
  return atoi(said.c_str() + completed + 10);
}
