// File operations of the plug-in on Win32. Paths arrive in UTF-8 and go to
// the wide-character API in the long-path form ("\\?\C:\..."), so that a
// folder outside the ANSI code page, or deeper than MAX_PATH, works. A path
// that is not valid UTF-8 came from an ANSI call (the open-file dialog) and
// is read in the ANSI code page. The wide paths live on the heap: when no
// memory can be had, the operation fails; nothing throws out of it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/file_io.h"
#include "support/file_platform.h"
#include "support/win32/wide_path.h"

//--- paths ------------------------------------------------------------------------

std::wstring widePath(const char* path) {
  try {
    if (!path || !path[0]) return std::wstring();
    UINT codePage = CP_UTF8;
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (n <= 0) {
      codePage = CP_ACP;
      n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
      if (n <= 0) return std::wstring();
    }
    std::wstring given(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, path, -1, &given[0], n);
    given.resize(static_cast<size_t>(n - 1));
    if (given.compare(0, 4, L"\\\\?\\") == 0) return given;
    // The long form takes only full paths with backslashes and no "." or "..".
    const DWORD full = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (full == 0) return given;
    std::wstring absolute(full, L'\0');
    const DWORD got = GetFullPathNameW(given.c_str(), full, &absolute[0], nullptr);
    if (got == 0 || got >= full) return given;
    absolute.resize(got);
    if (absolute.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
    return L"\\\\?\\" + absolute;
  } catch (...) {  // no memory for a wide path: the operation fails
    return std::wstring();
  }
}

namespace {
std::string utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

uint64_t fileTimeValue(const FILETIME& time) {
  return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

FileStamp stampOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return FileStamp{};
  FileStamp stamp = {};
  stamp.present = 1;
  stamp.size =
      static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  stamp.modified = static_cast<int64_t>(fileTimeValue(info.ftLastWriteTime));
  stamp.identity = (static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) ^
                   static_cast<uint64_t>(info.dwVolumeSerialNumber) << 48;
  return stamp;
}

FILE* streamOfHandle(HANDLE file, const char* mode, bool text) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), text ? _O_TEXT : _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return nullptr;
  }
  FILE* stream = _fdopen(fd, mode);
  if (!stream) _close(fd);
  return stream;
}
}  // namespace

//--- streams and stamps -----------------------------------------------------------

const char kTextLineEnd[] = "\r\n";

FILE* openStream(const char* path, const char* mode) {
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return nullptr;
    std::wstring wideMode;
    for (const char* m = mode; *m; ++m) wideMode += static_cast<wchar_t>(*m);
    return _wfopen(wide.c_str(), wideMode.c_str());
  } catch (...) {  // no memory for a wide path: the operation fails
    return nullptr;
  }
}

FILE* createStreamExclusive(const char* path, bool text) {
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return nullptr;
    // No sharing while it is written: nothing else can open or remove it.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return streamOfHandle(file, text ? "w" : "wb", text);
  } catch (...) {  // no memory for a wide path: the operation fails
    return nullptr;
  }
}

bool streamLength(FILE* stream, int64_t& size) {
  const __int64 length = _filelengthi64(_fileno(stream));
  if (length < 0) return false;
  size = static_cast<int64_t>(length);
  return true;
}

FileStamp streamStamp(FILE* stream) {
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (file == INVALID_HANDLE_VALUE) return FileStamp{};
  return stampOfHandle(file);
}

FileStamp stampOfPath(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return FileStamp{};
    HANDLE file =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileStamp{};
    const FileStamp stamp = stampOfHandle(file);
    CloseHandle(file);
    return stamp;
  } catch (...) {  // no memory for a wide path: the operation fails
    return FileStamp{};
  }
}

unsigned long processNumber() { return GetCurrentProcessId(); }
void sleepMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

//--- the lock ---------------------------------------------------------------------

namespace {
// The path that the system resolves a handle to.
std::wstring finalPath(HANDLE handle) {
  wchar_t buffer[1024];
  const DWORD n = GetFinalPathNameByHandleW(handle, buffer, 1024, FILE_NAME_NORMALIZED);
  return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

// Whether an open handle is the file of its own name, not the target of a
// link of that name: Wine shows a Unix link as its target in every call, and
// deleting through it deletes the target. Unknown (no answer from the system)
// counts as its own.
bool isOwnName(HANDLE handle, const std::wstring& wide) {
  const size_t slash = wide.find_last_of(L'\\');
  if (slash == std::wstring::npos) return true;
  HANDLE folder = CreateFileW(wide.substr(0, slash).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return true;
  const std::wstring folderPath = finalPath(folder);
  CloseHandle(folder);
  const std::wstring filePath = finalPath(handle);
  if (folderPath.empty() || filePath.empty()) return true;
  const std::wstring expected = folderPath + wide.substr(slash);
  return lstrcmpiW(expected.c_str(), filePath.c_str()) == 0;
}

HANDLE openShared(const std::wstring& wide, DWORD disposition) {
  return CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace

// An exclusive byte-range lock on the file's first byte. Wine takes it in its
// server as a POSIX record lock on the Unix file, which the native tool and
// other Wine servers see. The file is never deleted: a holder that lets go
// while another opens it would otherwise leave two locks on two files.
FolderLock* tryLockFile(const char* path, bool& busy) {
  busy = false;
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return nullptr;
    HANDLE file = openShared(wide, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
      file = openShared(wide, CREATE_NEW);
    if (file == INVALID_HANDLE_VALUE) {
      busy = GetLastError() == ERROR_FILE_EXISTS;  // made by another just now
      return nullptr;
    }
    if (GetFileType(file) != FILE_TYPE_DISK || !isOwnName(file, wide)) {
      CloseHandle(file);
      return nullptr;
    }
    OVERLAPPED at = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD error = GetLastError();
      busy = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
      CloseHandle(file);
      return nullptr;
    }
    return reinterpret_cast<FolderLock*>(file);
  } catch (...) {  // no memory for a wide path: the operation fails
    return nullptr;
  }
}

void releaseLockFile(FolderLock* lock) {
  HANDLE file = reinterpret_cast<HANDLE>(lock);
  OVERLAPPED at = {};
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
}

//--- folders ----------------------------------------------------------------------

bool makeFolder(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr) != 0;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool removeFile(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return false;
    // Wine reports success on a read-only mount and keeps the file: only a file
    // that is really gone counts as removed.
    return DeleteFileW(wide.c_str()) != 0 &&
           GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool removeName(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return false;
    HANDLE file =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool own = isOwnName(file, wide);
    CloseHandle(file);
    return own && removeFile(path);
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool renameFile(const char* from, const char* to) {
  try {
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    if (source.empty() || target.empty()) return false;
    // Without MOVEFILE_REPLACE_EXISTING an existing `to` makes it fail.
    if (lstrcmpiW(source.c_str(), target.c_str()) != 0)
      return MoveFileW(source.c_str(), target.c_str()) != 0;
    // A change of letter case only: the file system sees one name and may keep
    // the old spelling (Wine does), so the file goes through a name of its own.
    const std::wstring step = target + L".~";
    if (!MoveFileW(source.c_str(), step.c_str())) return false;
    if (MoveFileW(step.c_str(), target.c_str())) return true;
    MoveFileW(step.c_str(), source.c_str());
    return false;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool replaceFile(const char* from, const char* to) {
  try {
    if (takeFileFault(fileFaults.failReplaceAt)) return false;
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    if (source.empty() || target.empty()) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    // One rename, so that a process killed at any moment leaves the old file
    // or the new one (Wine's ReplaceFile moves the old file away first and
    // leaves none when it is killed in between). The new file takes the old
    // one's attributes before it takes its name; a read-only file refuses to
    // be replaced, so it is writable only for that moment.
    constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & kKept;
    SetFileAttributesW(source.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
    const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const bool replaced = MoveFileExW(source.c_str(), target.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
      if (readOnly) SetFileAttributesW(target.c_str(), attributes);
      SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can be removed
    }
    return replaced;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool createFileExclusive(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return false;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool isFolder(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    const DWORD attributes =
        wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

bool pathExists(const char* path) {
  try {
    const std::wstring wide = widePath(path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  } catch (...) {  // no memory for a wide path: the operation fails
    return false;
  }
}

void listFolder(const char* folder, const char* extension,
                void (*found)(const char* name, void* context), void* context) {
  try {
    std::wstring pattern = widePath(folder);
    if (pattern.empty()) return;
    pattern += L"\\*";
    for (const char* e = extension; *e; ++e) pattern += static_cast<wchar_t>(*e);
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::string ext = extension;
    do {
      // The search also matches short names: "x.colour" is found as X~1.COL.
      // Only names that really end in the extension are collection files.
      const std::string name = utf8(data.cFileName);
      if (name.size() >= ext.size() &&
          lstrcmpiA(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0)
        found(name.c_str(), context);
    } while (FindNextFileW(search, &data));
    FindClose(search);
  } catch (...) {  // no memory for a wide path: the operation fails
    return;
  }
}
