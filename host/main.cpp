// patchwerk-host.exe: our stand-in for the image editor. Loads the plug-in,
// reads the images, and drives the filter phases; see host/README.md.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host/collection_listing.h"
#include "host/image_io.h"
#include "host/messages.h"
#include "host/options.h"
#include "host/plugin_module.h"
#include "host/run.h"
#include "host/server_cpu.h"
#include "host/standby.h"
#include "host/unix_paths.h"
#include "host/win_text.h"

namespace {

std::vector<std::string> argumentsOfProcess() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) args.push_back(narrow(wide[i]));
  if (wide) LocalFree(wide);
  return args;
}

int fail(const std::string& message) {
  printError(message);
  return kExitFailure;
}

int printFilterInfo(const std::string& path) {
  std::string text, error;
  if (!readFilterInfo(path, text, error)) return fail(error);
  for (char c : text)
    if (c != '\r') std::fputc(c, stdout);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
  return kExitOk;
}

int listCollections(const std::string& pluginPath) {
  std::string text, error;
  if (!describeCollections(pluginPath, text, error)) return fail(error);
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

int runCommand(const HostOptions& options, const std::string& pluginPath) {
  for (const ImagePair& pair : options.pairs) {
    if (GetFileAttributesW(longPath(pair.input).c_str()) == INVALID_FILE_ATTRIBUTES)
      return fail("cannot read " + pair.input + ": no such file");
  }
  std::string error;
  if (!startImageIo(error)) return fail(error);

  HostSession session;
  HostServiceState& services = session.services;
  if (!options.tracePath.empty()) {
    services.trace = _wfopen(longPath(options.tracePath).c_str(), L"wb");
    if (!services.trace) return fail("cannot create the trace file " + options.tracePath);
  }
  services.stopAfter = options.stopAfter;
  services.failFetchCall = options.failFetchCall;
  services.failFetchCode = options.failFetchCode;
  services.progressBar = _isatty(_fileno(stderr)) != 0;
  if (!loadPlugin(pluginPath, session.plugin, error)) return fail(error);
  session.windowInfo.owner = createOwnerWindow();
  services.owner = session.windowInfo.owner;

  int status = options.command == HostCommand::About ? runAbout(session, options)
                                                     : runPairs(session, options);
  if (services.trace) std::fclose(services.trace);
  return status;
}

// "completed STATUS" into the file that PATCHWERK_COMPLETION_FILE names, once
// every output is written: a launcher under Wine cannot trust the exit status
// alone, since Wine's programs leave with 0 when their server goes away.
void reportCompletion(int status) {
  const wchar_t* path = _wgetenv(L"PATCHWERK_COMPLETION_FILE");
  if (!path || !*path) return;
  std::fflush(stdout);
  std::fflush(stderr);
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = "completed " + std::to_string(status) + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

int runHost(const std::vector<std::string>& arguments) {
  HostOptions options;
  std::string error;
  const bool parsed = parseOptions(arguments, options, error);
  if (parsed) takeLinuxPaths(options);
  setDisplayPaths(options.displayPaths);
  if (!parsed) {
    // One line. Under ./patchwerk the command line was the launcher's, and so
    // is the help.
    const char* launcher = std::getenv("PATCHWERK_LAUNCHER");
    const bool launched = launcher && *launcher;
    std::fprintf(stderr, "%s: %s (see %s --help)\n", launched ? "patchwerk" : "patchwerk-host",
                 inUserTerms(error).c_str(), launched ? launcher : "patchwerk-host");
    return kExitUsage;
  }
  if (options.command == HostCommand::Help) {
    std::fputs(usageText().c_str(), stdout);
    return kExitOk;
  }
  std::string pluginPath = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;
  if (options.command == HostCommand::List) return listCollections(pluginPath);
  if (options.command == HostCommand::About && options.resource) return printFilterInfo(pluginPath);
  try {
    return runCommand(options, pluginPath);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory");
  }
}

}  // namespace

int main() {
  followTheServer();
  // Plain "\n" line ends on both streams, also when read from Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::string> arguments = argumentsOfProcess();
  auto runAndReport = [](const std::vector<std::string>& command) {
    const int status = runHost(command);
    reportCompletion(status);
    return status;
  };
  if ((arguments.size() == 3 || arguments.size() == 4) && arguments[0] == "--standby")
    return serveStandby(arguments[1], arguments[2], arguments.size() == 4 ? arguments[3] : "",
                        runAndReport);
  return runAndReport(arguments);
}
