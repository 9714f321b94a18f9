#ifndef PATCHWERK_SUPPORT_FILE_PLATFORM_H
#define PATCHWERK_SUPPORT_FILE_PLATFORM_H
// The platform's half of support/file_io: streams opened by path, stamps,
// the lock and the process number; file_ops_posix.cpp and
// win32/file_ops.cpp implement it. Only support/file_io.cpp uses it.
#include <cstdio>

#include "support/file_io.h"

FILE* openStream(const char* path, const char* mode);
// A new file for writing, never an existing one; nullptr when it exists or
// cannot be made.
FILE* createStreamExclusive(const char* path, bool text);
bool streamLength(FILE* stream, int64_t& size);
FileStamp streamStamp(FILE* stream);
unsigned long processNumber();
// What a "\n" written in text mode becomes in the file.
extern const char kTextLineEnd[];
void sleepMilliseconds(int milliseconds);

struct FolderLock;
// The lock file at path, held exclusively; nullptr while another holds it
// (busy set) or when it cannot be made at all (busy clear).
FolderLock* tryLockFile(const char* path, bool& busy);
void releaseLockFile(FolderLock* lock);

#endif
