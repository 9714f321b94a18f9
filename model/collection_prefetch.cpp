#include "model/collection_prefetch.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "support/memory.h"

namespace {
void waitForRecords(CollectionPrefetch& prefetch) {
  if (prefetch.worker.joinable()) prefetch.worker.join();
}

bool sameFile(const CollectionPrefetch& prefetch, const char* folder, const char* fileName) {
  return std::strcmp(prefetch.folder, folder) == 0 && std::strcmp(prefetch.fileName, fileName) == 0;
}
}  // namespace

void startCollectionPrefetch(CollectionPrefetch& prefetch, const char* folder,
                             const char* fileName) {
  dropCollectionPrefetch(prefetch);
  const int f = std::snprintf(prefetch.folder, sizeof prefetch.folder, "%s", folder);
  const int n = std::snprintf(prefetch.fileName, sizeof prefetch.fileName, "%s", fileName);
  if (f < 0 || f >= static_cast<int>(sizeof prefetch.folder) || n < 0 ||
      n >= static_cast<int>(sizeof prefetch.fileName))
    return;  // no name the dialog could ask for: nothing to read ahead
  // Only an opened file is worth handing over; any other outcome comes again
  // from the dialog's own read.
  if (beginCollectionRead(folder, fileName, prefetch.read) != STORE_OK) {
    dropCollectionPrefetch(prefetch);
    return;
  }
  prefetch.pending = true;
  if (!prefetch.read.file) return;  // no records to wait for
  PendingCollectionRead* read = &prefetch.read;
  try {
    prefetch.worker = std::thread([read] { loadCollectionRecords(*read); });
  } catch (const std::system_error&) {
    // No thread to be had: endCollectionRead reads them on the caller's.
  }
}

StoreResult readPrefetchedCollection(CollectionPrefetch* prefetch, const char* folder,
                                     const char* fileName, int32_t& nextId,
                                     StoredCollection& collection) {
  if (!prefetch || !prefetch->pending || !sameFile(*prefetch, folder, fileName)) {
    if (prefetch) dropCollectionPrefetch(*prefetch);
    return readStoredCollection(folder, fileName, nextId, collection);
  }
  waitForRecords(*prefetch);
  prefetch->pending = false;
  return endCollectionRead(prefetch->read, nextId, collection);
}

void dropCollectionPrefetch(CollectionPrefetch& prefetch) {
  waitForRecords(prefetch);
  if (prefetch.read.file) closeFile(prefetch.read.file);
  freeBlock(prefetch.read.block);
  prefetch.read = PendingCollectionRead{};
  prefetch.pending = false;
  prefetch.folder[0] = 0;
  prefetch.fileName[0] = 0;
}
