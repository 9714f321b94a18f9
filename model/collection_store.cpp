#include "model/collection_store.h"

#include <cstdio>
#include <cstring>

#include "model/collection_codec.h"
#include "model/unique_names.h"
#include "support/memory.h"
#include "support/paths.h"
#include "support/string_table.h"

int storeLockWaitMilliseconds = 10000;

namespace {
constexpr int kPathCapacity = 1300;

const char* extension() { return stringTableText(STR_COLLECTION_EXTENSION); }

// The folder's lock, or why there is none.
StoreResult lockStore(const char* folder, FolderLock*& lock) {
  bool busy = false;
  lock = lockFolder(folder, kSaveFilePrefix, storeLockWaitMilliseconds, &busy);
  if (lock) return STORE_OK;
  return busy ? STORE_BUSY : STORE_FILE_ERROR;
}

// The new contents in a temporary file of their own, then the replace; the
// caller holds the lock. Records go out in file order and come back.
StoreResult writeLocked(const char* folder, const char* path, PatternRecord* records, int32_t count,
                        FileStamp* written) {
  // Leftovers of saves that ended with their process: none runs now.
  removeLeftoverFiles(folder, kSaveFilePrefix);
  char temporary[kPathCapacity];
  FileHandle* file =
      createTemporaryFile(folder, kSaveFilePrefix, false, temporary, sizeof temporary);
  if (!file) return STORE_FILE_ERROR;
  ResultCode result = writeBytes(file, sizeof kCollectionVersionHeader, kCollectionVersionHeader);
  if (result == RESULT_OK && count > 0) {
    convertRecordOrder(records, count);
    result = writeBytes(file, count * kCollectionRecordSize, records);
    convertRecordOrder(records, count);
  }
  if (closeFile(file) != RESULT_OK) result = RESULT_FILE_ERROR;
  if (result == RESULT_OK && !replaceFile(temporary, path)) result = RESULT_FILE_ERROR;
  if (result != RESULT_OK) {
    removeFile(temporary);
    return STORE_FILE_ERROR;
  }
  if (written) *written = stampOfPath(path);
  return STORE_OK;
}

// Runs work() under the folder's lock, or says why it cannot.
template <typename Work>
StoreResult underLock(const char* folder, Work work) {
  FolderLock* lock = nullptr;
  const StoreResult locked = lockStore(folder, lock);
  if (locked != STORE_OK) return locked;  // never write past another save
  const StoreResult result = work();
  unlockFolder(lock);
  return result;
}

bool changedSince(const FileStamp& expected, const FileStamp& onDisk) {
  return onDisk.present && !sameStamp(expected, onDisk);
}
}  // namespace

//--- names ------------------------------------------------------------------------

bool collectionFileName(const char* name, char* fileName, int capacity) {
  if (!name || !name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
      std::strpbrk(name, "/\\"))
    return false;
  const int n = std::snprintf(fileName, static_cast<size_t>(capacity), "%s%s", name, extension());
  return n > 0 && n < capacity && n <= static_cast<int>(sizeof(CollectionEntry::fileName)) - 1;
}

void collectionDisplayName(const char* fileName, char* name, int capacity) {
  if (capacity <= 0) return;
  std::snprintf(name, static_cast<size_t>(capacity), "%s", fileName);
  char* dot = std::strrchr(name, '.');
  if (dot) *dot = 0;
}

bool storePath(const char* folder, const char* fileName, char* path, int capacity) {
  if (!folder || !fileName || !fileName[0] || std::strpbrk(fileName, "/\\")) return false;
  // The folder is in the path encoding already; the name is Windows-1252.
  char encoded[kPathCapacity];
  if (!nameToPath(fileName, encoded, sizeof encoded)) return false;
  const int n =
      std::snprintf(path, static_cast<size_t>(capacity), "%s" PATH_SEP_STR "%s", folder, encoded);
  return n > 0 && n < capacity;
}

//--- reading ----------------------------------------------------------------------

void releaseStoredCollection(StoredCollection& collection) {
  freeBlock(collection.records);
  collection.records = nullptr;
  collection.count = 0;
}

StoreResult beginCollectionRead(const char* folder, const char* fileName,
                                PendingCollectionRead& read) {
  read = PendingCollectionRead{};
  StoredCollection& collection = read.collection;
  char path[kPathCapacity];
  if (!storePath(folder, fileName, path, sizeof path)) return read.result = STORE_BAD_NAME;
  FileHandle* file = openFile(path, "rb");
  if (!file) {
    collection.stamp = stampOfPath(path);
    return read.result = pathExists(path) ? STORE_FILE_ERROR : STORE_NOT_FOUND;
  }
  collection.stamp = stampOfFile(file);
  // A size that 32 bits cannot hold is no collection this system takes in.
  int64_t size = 0;
  if (fileSize64(file, size) != 0 || size > 0x7FFFFFFF) {
    closeFile(file);
    return read.result = STORE_UNREADABLE;
  }
  // The header, then the records straight into their one block.
  uint8_t header[kCollectionLongHeader] = {};
  int32_t headerBytes = readSome(file, kCollectionShortHeader, header);
  int64_t headerWanted = size < kCollectionShortHeader ? size : kCollectionShortHeader;
  if (headerBytes == kCollectionShortHeader &&
      collectionHeaderSize(readBigEndian32(header)) == kCollectionLongHeader) {
    headerBytes += readSome(file, kCollectionLongHeader - kCollectionShortHeader,
                            header + kCollectionShortHeader);
    headerWanted = size < kCollectionLongHeader ? size : kCollectionLongHeader;
  }
  const CollectionLayout layout = collectionLayout(header, headerBytes, size);
  collection.version = layout.version;
  read.result = headerBytes == headerWanted ? STORE_OK : STORE_UNREADABLE;
  if (read.result == STORE_OK && layout.count > 0) {
    read.block = static_cast<PatternRecord*>(allocBlock(layout.count * kCollectionRecordSize));
    const int64_t wanted = static_cast<int64_t>(layout.count) * kCollectionRecordSize;
    read.held = size - layout.start < wanted ? size - layout.start : wanted;
    read.count = layout.count;
    if (!read.block) read.result = STORE_OUT_OF_MEMORY;
  }
  if (read.result == STORE_OK && read.block) {
    read.file = file;  // the records are still to come
    return STORE_OK;
  }
  closeFile(file);
  freeBlock(read.block);
  read.block = nullptr;
  return read.result;
}

void loadCollectionRecords(PendingCollectionRead& read) {
  if (!read.file) return;
  if (readSome(read.file, read.count * kCollectionRecordSize, read.block) != read.held)
    read.result = STORE_UNREADABLE;
  closeFile(read.file);
  read.file = nullptr;
  if (read.result == STORE_OK) settleReadRecords(read.block, read.count);
}

StoreResult endCollectionRead(PendingCollectionRead& read, int32_t& nextId,
                              StoredCollection& collection) {
  loadCollectionRecords(read);  // nothing left to do when it ran already
  collection = read.collection;
  if (read.result != STORE_OK) {
    freeBlock(read.block);
    read.block = nullptr;
    return read.result;
  }
  if (read.block) numberRecords(read.block, read.count, nextId);
  collection.records = read.block;
  collection.count = read.block ? read.count : 0;
  read.block = nullptr;
  return STORE_OK;
}

StoreResult readStoredCollection(const char* folder, const char* fileName, int32_t& nextId,
                                 StoredCollection& collection) {
  PendingCollectionRead read;
  beginCollectionRead(folder, fileName, read);
  return endCollectionRead(read, nextId, collection);
}

//--- writing ----------------------------------------------------------------------

StoreResult writeStoredCollection(const char* folder, const char* fileName, PatternRecord* records,
                                  int32_t count, const FileStamp* expected, FileStamp* written) {
  char path[kPathCapacity];
  if (!storePath(folder, fileName, path, sizeof path)) return STORE_BAD_NAME;
  return underLock(folder, [&] {
    if (expected && changedSince(*expected, stampOfPath(path))) return STORE_CHANGED_ON_DISK;
    return writeLocked(folder, path, records, count, written);
  });
}

StoreResult appendToCollection(const char* folder, const char* fileName, PatternRecord* records,
                               int32_t count, bool create) {
  char path[kPathCapacity];
  if (!storePath(folder, fileName, path, sizeof path)) return STORE_BAD_NAME;
  return underLock(folder, [&] {
    int32_t ids = 0;
    StoredCollection now{};
    StoreResult result = readStoredCollection(folder, fileName, ids, now);
    if (result == STORE_NOT_FOUND && create) result = STORE_OK;
    // What a newer program wrote is never written over in the older format.
    if (result == STORE_OK && now.version > kNewestCollectionVersion) result = STORE_UNREADABLE;
    const int32_t total = now.count + count;
    PatternRecord* block = nullptr;
    if (result == STORE_OK && total > 0) {
      block = static_cast<PatternRecord*>(allocBlock(total * kCollectionRecordSize));
      if (!block) result = STORE_OUT_OF_MEMORY;
    }
    if (block) {
      if (now.count > 0)
        std::memcpy(block, now.records, static_cast<size_t>(now.count) * sizeof(PatternRecord));
      for (int32_t i = 0, have = now.count; i < count; ++i, ++have) {
        makeUniqueName(block, have, records[i].name);
        block[have] = records[i];
        block[have].reserved = 0;
        block[have].id = ++ids;
      }
    }
    if (result == STORE_OK) result = writeLocked(folder, path, block, total, nullptr);
    freeBlock(block);
    releaseStoredCollection(now);
    return result;
  });
}

//--- the files --------------------------------------------------------------------

StoreResult createStoredCollection(const char* folder, const char* fileName) {
  char path[kPathCapacity];
  if (!storePath(folder, fileName, path, sizeof path)) return STORE_BAD_NAME;
  return underLock(folder, [&] {
    if (pathExists(path)) return STORE_EXISTS;
    if (!createFileExclusive(path)) return pathExists(path) ? STORE_EXISTS : STORE_FILE_ERROR;
    return STORE_OK;
  });
}

StoreResult renameStoredCollection(const char* folder, const char* from, const char* to) {
  char oldPath[kPathCapacity];
  char newPath[kPathCapacity];
  if (!storePath(folder, from, oldPath, sizeof oldPath) ||
      !storePath(folder, to, newPath, sizeof newPath))
    return STORE_BAD_NAME;
  return underLock(folder, [&] {
    if (!pathExists(oldPath) || isFolder(oldPath)) return STORE_NOT_FOUND;
    if (renameFile(oldPath, newPath)) return STORE_OK;
    // A change of letter case alone names the same file on Windows.
    const bool taken =
        pathExists(newPath) && !sameStamp(stampOfPath(oldPath), stampOfPath(newPath));
    return taken ? STORE_EXISTS : STORE_FILE_ERROR;
  });
}

StoreResult deleteStoredCollection(const char* folder, const char* fileName) {
  char path[kPathCapacity];
  if (!storePath(folder, fileName, path, sizeof path)) return STORE_BAD_NAME;
  return underLock(folder, [&] {
    if (!pathExists(path) || isFolder(path)) return STORE_NOT_FOUND;
    return removeFile(path) ? STORE_OK : STORE_FILE_ERROR;
  });
}

//--- the folder -------------------------------------------------------------------

namespace {
struct Scan {
  const char* folder;
  void (*found)(const char* fileName, void* context);
  void* context;
};

void foundFile(const char* found, void* context) {
  const Scan& scan = *static_cast<Scan*>(context);
  // A name with a character that Windows-1252 lacks cannot be a collection
  // name: the file format and the drop-down hold Windows-1252.
  char name[kPathCapacity];
  if (!nameFromPath(found, name, sizeof name)) return;
  // A name that fileName cannot hold would be cut and then name another file.
  if (std::strlen(name) > sizeof(CollectionEntry::fileName) - 1) return;
  char path[kPathCapacity];
  if (!storePath(scan.folder, name, path, sizeof path) || isFolder(path)) return;
  FileHandle* file = openFile(path, "rb");
  if (!file) return;
  closeFile(file);
  scan.found(name, scan.context);
}
}  // namespace

void scanStoredCollections(const char* folder, void (*found)(const char* fileName, void* context),
                           void* context) {
  Scan scan = {folder, found, context};
  listFolder(folder, extension(), foundFile, &scan);
}

void tidyCollectionsFolder(const char* folder) {
  removeStaleTemporaryFiles(folder, kSaveFilePrefix, kSaveFilePrefix);
}
