#ifndef PATCHWERK_HOST_STANDBY_H
#define PATCHWERK_HOST_STANDBY_H
// A host started ahead of the run that will use it: `patchwerk-host.exe
// --standby FOLDER KEY` pays Wine's start, GDI+ and the display's first
// window, then waits for one command on the FIFO FOLDER/req, runs it as the
// host started for it would, and ends. Before it runs the command it starts
// its successor, which readies itself while the command runs. The launcher's
// client (tools/standby) writes the request and waits; FOLDER is the slot's
// private folder (mode 0700), and nothing outside it can reach a standby.
//
// The request, one write of at most PIPE_BUF bytes, is a list of strings
// each ended by a zero byte:
//   "patchwerk-standby 1", KEY, the client's pid, its folder, the files for
//   stdout and stderr (a terminal's device or a file the client shows
//   after the run), the FIFOs "done" and "stop", the count of environment
//   entries, the entries ("NAME=VALUE" of the client's PATCHWERK_*
//   variables), then the host's arguments.
// On "done" the standby writes "taken" once it runs the request ("stale"
// when the request's KEY is another build's, and it ends), and "completed
// STATUS" at its end; any byte on "stop" ends it at once, as a kill ends a
// host started for the run. A request whose client is gone is dropped.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// One request, decoded. False for bytes that are not a whole request.
struct StandbyRequest {
  std::string key;
  unsigned long clientPid = 0;
  std::string folder, out, err, done, stop;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
};
bool parseStandbyRequest(const std::string& bytes, StandbyRequest& request);

// The plug-in of the run before, loaded ahead (`--standby FOLDER KEY
// PLUGIN`), so that the run's own loading finds it loaded: only while its
// file is the one loaded. A run that names another file, or a file that
// changed (a new build, installed anew), has it unloaded first.
struct PreloadedPlugin {
  std::wstring path;  // as the run's --plugin names it, in Windows form
  HMODULE module = nullptr;
  BY_HANDLE_FILE_INFORMATION file = {};
};
PreloadedPlugin preloadPlugin(const std::string& path);
// Keeps the module loaded when the run's --plugin is the same file, as it
// was loaded; unloads it otherwise. True when kept.
bool keepPreloadedFor(PreloadedPlugin& preloaded, const std::vector<std::string>& arguments);

// Serves one request with run (the host's command line, minus the program)
// and returns its status; the process ends after it. plugin, when not
// empty, is loaded ahead.
int serveStandby(const std::string& folder, const std::string& key, const std::string& plugin,
                 const std::function<int(const std::vector<std::string>&)>& run);

#endif
