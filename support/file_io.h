#ifndef PATCHWERK_SUPPORT_FILE_IO_H
#define PATCHWERK_SUPPORT_FILE_IO_H
// File operations of the plug-in, in one place so that tests can inject
// faults (a write that fails as on a full disk, a close that fails, an open
// that fails). Open files are stdio streams on both platforms; the folder
// operations have a POSIX and a Win32 implementation (file_ops_posix.cpp,
// win32/file_ops.cpp).
// Results follow the error contract: 0, -19 short read, -23 file error.
#include <cstdint>

#include "support/results.h"

struct FileHandle;

FileHandle* openFile(const char* path, const char* mode);  // "rb", "wb", "r", "w"
// Exactly n bytes; -19 and n = 0 when fewer could be read.
ResultCode readExact(FileHandle* file, int32_t& n, void* buffer);
// Up to n bytes; returns how many were read.
int32_t readSome(FileHandle* file, int32_t n, void* buffer);
ResultCode writeBytes(FileHandle* file, int32_t n, const void* buffer);  // -23 on failure
ResultCode closeFile(FileHandle* file);  // -23 when the data did not reach the file
ResultCode fileSize(FileHandle* file, int32_t& size);
// fgets: at most capacity - 1 bytes of one line, with its newline; false at the end.
bool readLine(FileHandle* file, char* buffer, int capacity);

// Folder operations.
bool makeFolder(const char* path);  // false also when it exists
bool removeFile(const char* path);
bool renameFile(const char* from, const char* to);   // fails when `to` exists
bool replaceFile(const char* from, const char* to);  // atomically replaces `to`
bool createFileExclusive(const char* path);          // a new empty file, never an existing one
bool isFolder(const char* path);
bool pathExists(const char* path);  // a file or a folder of that name
// Calls found(name) for every file of `folder` matching "*<extension>", in
// the order the directory search returns them.
void listFolder(const char* folder, const char* extension,
                void (*found)(const char* name, void* context), void* context);

// Fault injection for tests: the n-th call from now (1 = the next) fails.
struct FileFaults {
  long failOpenAt;
  long failWriteAt;
  long failCloseAt;
  long failReplaceAt;
};
extern FileFaults fileFaults;
// Counts one of the fileFaults down; true when this call is the one to fail.
bool takeFileFault(long& countdown);

#endif
