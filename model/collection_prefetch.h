#ifndef PATCHWERK_MODEL_COLLECTION_PREFETCH_H
#define PATCHWERK_MODEL_COLLECTION_PREFETCH_H
// A collection file read ahead on a thread of its own while the caller does
// other work: the dialog starts reading the collection it will most likely
// show before Windows builds its windows, and the list is filled once both
// are done. What the first read of the dialog gets is what
// readStoredCollection gives at the moment the prefetch started: the file's
// stamp is taken at the same time as its bytes, so a change made in between
// is found at the next save, as one made just after a read.
#include <cstdint>
#include <thread>

#include "model/collection_store.h"

struct CollectionPrefetch {
  char folder[1300];
  char fileName[256];
  bool pending;  // a read was begun and is still to be handed over or dropped
  PendingCollectionRead read;
  std::thread worker;  // not joinable when the records were read on the caller's thread
};

// Begins reading folder/fileName (see beginCollectionRead); the records come
// in on a thread of its own. An earlier prefetch is dropped first.
void startCollectionPrefetch(CollectionPrefetch& prefetch, const char* folder,
                             const char* fileName);

// readStoredCollection, with the prefetch's read when it is of the same file
// and begun; the prefetch is over afterwards in any case (a prefetch of
// another file is dropped, its block freed). prefetch may be null.
StoreResult readPrefetchedCollection(CollectionPrefetch* prefetch, const char* folder,
                                     const char* fileName, int32_t& nextId,
                                     StoredCollection& collection);

// Waits for the thread and frees what was read; the prefetch is over.
void dropCollectionPrefetch(CollectionPrefetch& prefetch);

#endif
