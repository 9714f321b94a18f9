// Folder operations of the plug-in on Win32. The open files themselves are
// stdio streams (support/file_io.cpp) on both platforms.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "support/file_io.h"

bool makeFolder(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }
bool removeFile(const char* path) {
  // Wine reports success on a read-only mount and keeps the file: only a file
  // that is really gone counts as removed.
  return DeleteFileA(path) != 0 && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

bool renameFile(const char* from, const char* to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing `to` makes it fail.
  if (lstrcmpiA(from, to) != 0) return MoveFileA(from, to) != 0;
  // A change of letter case only: the file system sees one name and may keep
  // the old spelling (Wine does), so the file goes through a name of its own.
  char step[MAX_PATH * 4];
  const int n = std::snprintf(step, sizeof step, "%s.~", to);
  if (n < 0 || n >= static_cast<int>(sizeof step)) return false;
  if (!MoveFileA(from, step)) return false;
  if (MoveFileA(step, to)) return true;
  MoveFileA(step, from);
  return false;
}

bool replaceFile(const char* from, const char* to) {
  if (takeFileFault(fileFaults.failReplaceAt)) return false;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool createFileExclusive(const char* path) {
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool isFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool pathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void listFolder(const char* folder, const char* extension,
                void (*found)(const char* name, void* context), void* context) {
  char pattern[MAX_PATH * 4];
  const int n = std::snprintf(pattern, sizeof pattern, "%s\\*%s", folder, extension);
  if (n < 0 || n >= static_cast<int>(sizeof pattern)) return;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t extLength = std::strlen(extension);
  do {
    // The search also matches short names: "x.colour" is found as X~1.COL.
    // Only names that really end in the extension are collection files.
    const size_t length = std::strlen(data.cFileName);
    if (length >= extLength && lstrcmpiA(data.cFileName + length - extLength, extension) == 0)
      found(data.cFileName, context);
  } while (FindNextFileA(search, &data));
  FindClose(search);
}
