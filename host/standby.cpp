#include "host/standby.h"

#include <windows.h>
// io.h and fcntl.h after windows.h, as everywhere in the host.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "host/dialog_warm_up.h"
#include "host/host_services.h"
#include "host/image_io.h"
#include "host/kept_threads.h"
#include "host/server_cpu.h"
#include "host/unix_paths.h"
#include "host/win_text.h"

namespace {

const char kMagic[] = "patchwerk-standby 1";

HANDLE openFifo(const std::string& linuxPath) {
  // Read and write: a FIFO opened so never waits for its other side, and the
  // Wine server, which opens it, must never wait.
  return CreateFileW(widen(windowsPathOf(linuxPath)).c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

void writeLine(HANDLE file, const std::string& line) {
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// Without a /proc to look in, every client counts as alive.
bool clientAlive(unsigned long pid) {
  if (GetFileAttributesW(L"Z:\\proc\\self") == INVALID_FILE_ATTRIBUTES) return true;
  const std::wstring proc = L"Z:\\proc\\" + std::to_wstring(pid);
  return GetFileAttributesW(proc.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the first dialog of a process costs beyond the dialog itself: GDI+,
// the window system's driver and its connection to the display, the owner
// window (kept for the run), the control classes' first windows.
void warmUp() {
  std::string error;
  startImageIo(error);
  HWND window = createOwnerWindow();
  if (!window) return;
  // The dialogs' font, measured once: Wine reads its fonts at the first use.
  if (HDC dc = GetDC(window)) {
    LOGFONTW face = {};
    face.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    std::wcscpy(face.lfFaceName, L"MS Sans Serif");
    if (HFONT font = CreateFontIndirectW(&face)) {
      HGDIOBJ old = SelectObject(dc, font);
      SIZE size;
      GetTextExtentPoint32W(dc, L"Muster", 6, &size);
      SelectObject(dc, old);
      DeleteObject(font);
    }
    ReleaseDC(window, dc);
  }
  warmUpDialog(window);
  // The dialog driver's thread and its watchdog's, and one more; the
  // encoder takes them as its first. Each costs Wine almost 1 MiB even
  // while it waits, so a large image's encoder still starts the rest as
  // it gives rows back.
  keepThreads(3);
  keepOwnerWindow(window);
}

// The successor's command line, environment and folder, taken before the
// request changes this process's: it starts on a thread of its own while
// the request runs (Wine takes a while to start a process).
struct Successor {
  std::wstring exe, line, folder;
  std::vector<wchar_t> environment;
};

bool describeSuccessor(const std::string& folder, const std::string& key, const std::string& plugin,
                       Successor& next) {
  wchar_t exe[MAX_PATH * 4], here[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
  const DWORD m = GetCurrentDirectoryW(MAX_PATH * 4, here);
  if (n == 0 || n >= MAX_PATH * 4 || m == 0 || m >= MAX_PATH * 4) return false;
  next.exe = exe;
  next.folder = here;
  next.line = L"\"" + next.exe + L"\" --standby \"" + widen(folder) + L"\" " + widen(key);
  // Quoted as it is: a path with a quote or a backslash of its own is not
  // loaded ahead.
  if (!plugin.empty() && plugin.find_first_of("\"\\") == std::string::npos)
    next.line += L" \"" + widen(plugin) + L"\"";
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return false;
  const wchar_t* end = block;
  while (*end) end += std::wcslen(end) + 1;
  next.environment.assign(static_cast<const wchar_t*>(block), end + 1);
  FreeEnvironmentStringsW(block);
  return true;
}

// Standard handles on the null device, and no other handle inherited: a C
// runtime started without them writes its streams nowhere, even once the
// request's files take their descriptors, and what the request opens
// meanwhile (its output, a terminal, the collection's lock) stays its own.
void startSuccessor(Successor* next) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE null =
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  if (null == INVALID_HANDLE_VALUE) return;
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = null;
  startup.StartupInfo.hStdError = null;
  PROCESS_INFORMATION process = {};
  if (size > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    startup.lpAttributeList = list;
    if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &null, sizeof null,
                                  nullptr, nullptr) &&
        CreateProcessW(next->exe.c_str(), &next->line[0], nullptr, nullptr, TRUE,
                       DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                       next->environment.data(), next->folder.c_str(), &startup.StartupInfo,
                       &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    DeleteProcThreadAttributeList(list);
  }
  CloseHandle(null);
}

DWORD WINAPI watchStop(void* stop) {
  char byte;
  DWORD read = 0;
  if (ReadFile(static_cast<HANDLE>(stop), &byte, 1, &read, nullptr) && read == 1)
    TerminateProcess(GetCurrentProcess(), 130);
  return 0;
}

// The client's PATCHWERK_* variables in place of the standby's own.
void takeEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::wstring> names;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += std::wcslen(p) + 1) {
      const std::wstring entry = p;
      const size_t equals = entry.find(L'=', 1);
      if (entry.compare(0, 10, L"PATCHWERK_") == 0 && equals != std::wstring::npos)
        names.push_back(entry.substr(0, equals));
    }
    FreeEnvironmentStringsW(block);
  }
  for (const std::wstring& name : names) _wputenv((name + L"=").c_str());
  for (const std::string& entry : entries) _wputenv(widen(entry).c_str());
}

bool redirect(const std::string& path, int fd, DWORD which) {
  HANDLE file = CreateFileW(widen(windowsPathOf(path)).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (opened < 0 || _dup2(opened, fd) != 0) return false;
  _setmode(fd, _O_BINARY);
  SetStdHandle(which, file);
  return true;
}

}  // namespace

bool parseStandbyRequest(const std::string& bytes, StandbyRequest& request) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\0', start);
    if (end == std::string::npos) return false;  // a field cut off
    fields.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 10 || fields[0] != kMagic) return false;
  char* rest = nullptr;
  request = StandbyRequest();
  request.key = fields[1];
  request.clientPid = std::strtoul(fields[2].c_str(), &rest, 10);
  if (fields[2].empty() || *rest || request.clientPid == 0) return false;
  request.folder = fields[3];
  request.out = fields[4];
  request.err = fields[5];
  request.done = fields[6];
  request.stop = fields[7];
  const unsigned long count = std::strtoul(fields[8].c_str(), &rest, 10);
  if (fields[8].empty() || *rest || count > fields.size() - 9) return false;
  request.environment.assign(fields.begin() + 9, fields.begin() + 9 + count);
  request.arguments.assign(fields.begin() + 9 + count, fields.end());
  for (const std::string& path :
       {request.folder, request.out, request.err, request.done, request.stop})
    if (path.empty() || path[0] != '/') return false;
  for (const std::string& entry : request.environment)
    if (entry.compare(0, 10, "PATCHWERK_") != 0 || entry.find('=') == std::string::npos)
      return false;
  return true;
}

namespace {

bool fileOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& file) {
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &file) != 0;
  CloseHandle(handle);
  return known;
}

// The same file, unchanged: the same volume and index, size and time.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh &&
         a.nFileSizeLow == b.nFileSizeLow &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime;
}

// The run's --plugin as it was given; empty without one.
std::string pluginOfRun(const std::vector<std::string>& arguments) {
  for (size_t k = 0; k + 1 < arguments.size(); ++k)
    if (arguments[k] == "--plugin") return arguments[k + 1];
  return std::string();
}

}  // namespace

PreloadedPlugin preloadPlugin(const std::string& path) {
  PreloadedPlugin preloaded;
  preloaded.path = widen(windowsPathOf(path));
  // The file before and after: one replaced meanwhile is not the one loaded.
  // Only a whole Linux path: a relative one would be the standby's folder's.
  BY_HANDLE_FILE_INFORMATION after;
  if (path.empty() || path[0] != '/' || !fileOf(preloaded.path, preloaded.file)) return preloaded;
  preloaded.module = LoadLibraryW(preloaded.path.c_str());
  if (preloaded.module && !(fileOf(preloaded.path, after) && sameFile(after, preloaded.file))) {
    FreeLibrary(preloaded.module);
    preloaded.module = nullptr;
  }
  return preloaded;
}

bool keepPreloadedFor(PreloadedPlugin& preloaded, const std::vector<std::string>& arguments) {
  if (!preloaded.module) return false;
  BY_HANDLE_FILE_INFORMATION now;
  // As the host loads it: in Windows form.
  if (widen(windowsPathOf(pluginOfRun(arguments))) == preloaded.path &&
      fileOf(preloaded.path, now) && sameFile(now, preloaded.file))
    return true;
  FreeLibrary(preloaded.module);
  preloaded.module = nullptr;
  return false;
}

int serveStandby(const std::string& folder, const std::string& key, const std::string& plugin,
                 const std::function<int(const std::vector<std::string>&)>& run) {
  HANDLE requests = openFifo(folder + "/req");
  if (requests == INVALID_HANDLE_VALUE) return 3;
  warmUp();
  PreloadedPlugin preloaded = preloadPlugin(plugin);
  StandbyRequest request;
  HANDLE done = INVALID_HANDLE_VALUE;
  for (;;) {
    std::string bytes(65536, '\0');
    DWORD read = 0;
    if (!ReadFile(requests, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) return 3;
    bytes.resize(read);
    // Bytes that are no request, or a request whose client has gone, are
    // nobody's: they are dropped and the standby waits on.
    if (!parseStandbyRequest(bytes, request) || !clientAlive(request.clientPid)) continue;
    done = openFifo(request.done);
    if (done != INVALID_HANDLE_VALUE) break;
  }
  CloseHandle(requests);
  if (request.key != key) {
    writeLine(done, "stale\n");
    return 0;
  }
  writeLine(done, "taken\n");
  // The look at the plug-in loaded ahead and the successor's start run on
  // kept threads beside the run's set-up; the run loads its plug-in after
  // the look.
  const auto onKeptThread = [](std::function<void()> job) {
    KeptJob* kept = startKeptJob(job);
    if (!kept) job();
    return kept;
  };
  KeptJob* looked = onKeptThread([&] { keepPreloadedFor(preloaded, request.arguments); });
  // Before the request changes this process's folder and environment, which
  // the successor would inherit; it loads this run's plug-in ahead.
  Successor next;
  KeptJob* successor = nullptr;
  if (describeSuccessor(folder, key, pluginOfRun(request.arguments), next))
    successor = onKeptThread([&next] { startSuccessor(&next); });
  HANDLE stop = openFifo(request.stop);
  if (stop != INVALID_HANDLE_VALUE)
    CloseHandle(CreateThread(nullptr, 0, watchStop, stop, 0, nullptr));

  takeEnvironment(request.environment);
  // The run's own launcher names its server's processor: a standby that was
  // started without it, or for another, follows it now.
  followTheServer();
  const bool redirected =
      redirect(request.out, 1, STD_OUTPUT_HANDLE) && redirect(request.err, 2, STD_ERROR_HANDLE);
  if (looked) joinKeptJob(looked);
  if (!redirected) {
    if (successor) joinKeptJob(successor);
    writeLine(done, "completed 3\n");
    return 3;
  }
  int status;
  if (!SetCurrentDirectoryW(widen(windowsPathOf(request.folder)).c_str())) {
    std::fprintf(stderr, "patchwerk-host: cannot work in the folder %s\n", request.folder.c_str());
    status = 3;
  } else {
    status = run(request.arguments);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  writeLine(done, "completed " + std::to_string(status) + "\n");
  if (successor) joinKeptJob(successor);
  return status;
}
