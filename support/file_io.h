#ifndef PATCHWERK_SUPPORT_FILE_IO_H
#define PATCHWERK_SUPPORT_FILE_IO_H
// File operations of the plug-in, in one place so that tests can inject
// faults (a write that fails as on a full disk, a close that fails, an open
// that fails, a lock held by another process). Open files are stdio streams on
// both platforms; opening them and the folder operations have a POSIX and a
// Win32 implementation (file_ops_posix.cpp, win32/file_ops.cpp). Paths are in the platform's path
// encoding (support/paths.h): UTF-8 on Windows, where every operation goes
// through the wide-character API in its long-path form.
// Results follow the error contract: 0, -19 short read, -23 file error.
#include <cstdint>

#include "support/results.h"

struct FileHandle;

// "rb", "wb", "r", "w"; only regular files (never a folder, a FIFO or a device).
FileHandle* openFile(const char* path, const char* mode);
// Exactly n bytes; -19 and n = 0 when fewer could be read.
ResultCode readExact(FileHandle* file, int32_t& n, void* buffer);
// Up to n bytes; returns how many were read.
int32_t readSome(FileHandle* file, int32_t n, void* buffer);
ResultCode writeBytes(FileHandle* file, int32_t n, const void* buffer);  // -23 on failure
ResultCode closeFile(FileHandle* file);  // -23 when the data did not reach the file
// The size as a 32-bit value (files of 2 GiB or more give 0x7FFFFFFF), the
// position back at the start.
ResultCode fileSize(FileHandle* file, int32_t& size);
// The whole size, for files of any length; -23 when it cannot be had.
ResultCode fileSize64(FileHandle* file, int64_t& size);
// fgets: at most capacity - 1 bytes of one line, with its newline; false at the end.
bool readLine(FileHandle* file, char* buffer, int capacity);
// Whether the file at path holds exactly what writing the n bytes of text to
// a file opened in text mode gives (each "\n" as the platform ends a line).
bool fileHoldsText(const char* path, const char* text, int32_t n);

// One state of a file on disk. A file written or replaced since it was
// stamped has another stamp: replacing gives it another identity, writing
// another time or size.
struct FileStamp {
  int32_t present;  // 0: there was no file
  int64_t size;
  int64_t modified;   // in the platform's unit
  uint64_t identity;  // volume and file number
};
FileStamp stampOfFile(FileHandle* file);  // of an open file
FileStamp stampOfPath(const char* path);  // present 0 when there is no such file
bool sameStamp(const FileStamp& a, const FileStamp& b);

// A new file of its own in `folder`, created exclusively under a name
// "<prefix>-<process>-<number>.tmp", open for writing ("wb", or "w" when
// `text`); its path goes to `path`. nullptr when none can be made.
FileHandle* createTemporaryFile(const char* folder, const char* prefix, bool text, char* path,
                                int capacity);

// The lock of `folder` shared by every process: a byte-range lock on the
// file "<name>.lock" in it (LockFileEx, which Wine mirrors to a POSIX record
// lock on the Unix side; natively an open-file-description lock of the same
// range), so that it excludes the plug-in under any Wine server, the native
// tool and, on Windows, any process. The system lets it go when its holder
// ends. The file stays; a link of that name is removed, never followed.
// Waits up to waitMilliseconds for another holder; nullptr when the lock
// cannot be had, with `busy` set when another held it for the whole wait.
struct FolderLock;
FolderLock* lockFolder(const char* folder, const char* name, int waitMilliseconds,
                       bool* busy = nullptr);
void unlockFolder(FolderLock* lock);  // nullptr does nothing
// Removes the files "<prefix>*.tmp" of `folder`: only while holding the lock
// `lockName`, which every writer holds from creating its temporary file to
// replacing; does nothing while another process holds it.
void removeStaleTemporaryFiles(const char* folder, const char* prefix, const char* lockName);
// The same for a caller that holds that lock already.
void removeLeftoverFiles(const char* folder, const char* prefix);

// Folder operations.
bool makeFolder(const char* path);  // false also when it exists
bool removeFile(const char* path);
// Removes the name: a file, or a link itself, never the file a link names;
// false when that cannot be told (Wine shows links as their targets).
bool removeName(const char* path);
bool renameFile(const char* from, const char* to);  // fails when `to` exists
// Atomically replaces `to` by `from`; `to` keeps its attributes (a read-only
// file stays read-only). Without a `to`, `from` just takes its name.
bool replaceFile(const char* from, const char* to);
bool createFileExclusive(const char* path);  // a new empty file, never an existing one
bool isFolder(const char* path);
bool pathExists(const char* path);  // a file or a folder of that name
// Calls found(name) for every file of `folder` matching "*<extension>", in
// the order the directory search returns them; names in the path encoding.
void listFolder(const char* folder, const char* extension,
                void (*found)(const char* name, void* context), void* context);

// Fault injection for tests: the n-th call from now (1 = the next) fails.
struct FileFaults {
  long failOpenAt;
  long failWriteAt;
  long failCloseAt;
  long failReplaceAt;
  long failLockAt;       // as if another process held the lock
  long failTemporaryAt;  // no temporary file can be made
};
extern FileFaults fileFaults;
// Counts one of the fileFaults down; true when this call is the one to fail.
bool takeFileFault(long& countdown);

#endif
