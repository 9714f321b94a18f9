#ifndef PATCHWERK_MODEL_COLLECTION_STORE_H
#define PATCHWERK_MODEL_COLLECTION_STORE_H
// The collection files of a folder, for every program that reads or writes
// them: the plug-in's dialog, the host's listing, the native tool and every
// run that only adds patterns. Nothing here takes a window or asks a
// question; the caller turns the results into messages.
//
// Every write holds the folder's one lock ("Patchwerk-Speichern.lock", a
// byte-range lock that holds across processes, Wine servers and the native
// tool) from its change check to its replace, and writes a temporary file of
// its own, which replaces the old file only once every byte reached the disk.
// Reading takes no lock: a file is only ever replaced whole.
//
// Folders are in the path encoding (support/paths.h); collection file names
// ("Sammlung.col") are Windows-1252, as the file format and the dialog hold
// them.
#include <cstdint>

#include "model/records.h"
#include "support/file_io.h"

enum StoreResult {
  STORE_OK = 0,
  STORE_NOT_FOUND,        // no collection file of that name
  STORE_EXISTS,           // the new name's file is there already
  STORE_BAD_NAME,         // no name a collection file can have
  STORE_CHANGED_ON_DISK,  // another program saved it since it was read: nothing written
  STORE_BUSY,             // another process held the lock for the whole wait
  STORE_UNREADABLE,       // there, but not readable in whole (too large, a read error)
  STORE_FILE_ERROR,       // cannot be opened, created or written
  STORE_OUT_OF_MEMORY,
};

// Saves write "Patchwerk-Speichern-<process>-<n>.tmp" beside the collection
// files under the lock "Patchwerk-Speichern.lock".
constexpr const char* kSaveFilePrefix = "Patchwerk-Speichern";
// How long a write waits for another process's write of the folder to end.
extern int storeLockWaitMilliseconds;

// The one rule from a name to a file: the name (Windows-1252, without
// extension) and ".col"; false when it is no name a collection file can
// have (empty, a separator, "." or "..") or longer than 255 characters.
bool collectionFileName(const char* name, char* fileName, int capacity);
// The display name of a file name: without its last extension.
void collectionDisplayName(const char* fileName, char* name, int capacity);
// folder, separator and the file name in the path encoding.
bool storePath(const char* folder, const char* fileName, char* path, int capacity);

// What one read gave: the records in file order with fresh ids, in one
// block (freeBlock), and the file's stamp.
struct StoredCollection {
  PatternRecord* records;
  int32_t count;
  int32_t version;  // above 2: a newer program wrote it; read all the same
  FileStamp stamp;  // present 0 when there was no file
};
void releaseStoredCollection(StoredCollection& collection);

// STORE_OK, STORE_NOT_FOUND (stamp present 0), STORE_FILE_ERROR (there but
// does not open: no regular file, no access), STORE_UNREADABLE,
// STORE_OUT_OF_MEMORY. Ids are counted up from nextId.
StoreResult readStoredCollection(const char* folder, const char* fileName, int32_t& nextId,
                                 StoredCollection& collection);

// The same read in three steps, so that the records can come in on another
// thread while the caller goes on. beginCollectionRead opens the file, takes
// its stamp and header and allocates the block, on the caller's thread as
// every allocation is; loadCollectionRecords reads the records into the
// block, closes the file and brings them into memory order, touching nothing
// but the pending read; endCollectionRead (after loadCollectionRecords has
// ended, or instead of it) gives the ids and hands the collection over,
// with readStoredCollection's result.
struct PendingCollectionRead {
  FileHandle* file;  // open while the records are still to be read
  PatternRecord* block;
  int32_t count;
  int64_t held;  // the bytes of records that the file holds
  StoreResult result;
  StoredCollection collection;  // the stamp and version; the records at the end
};
StoreResult beginCollectionRead(const char* folder, const char* fileName,
                                PendingCollectionRead& read);
void loadCollectionRecords(PendingCollectionRead& read);
StoreResult endCollectionRead(PendingCollectionRead& read, int32_t& nextId,
                              StoredCollection& collection);

// The records as the whole collection. With `expected` (the stamp of the
// read), a file that another program has saved since is left alone:
// STORE_CHANGED_ON_DISK. A file that is gone holds nothing to lose. The new
// stamp goes to `written`. Creates the file when there is none.
StoreResult writeStoredCollection(const char* folder, const char* fileName, PatternRecord* records,
                                  int32_t count, const FileStamp* expected, FileStamp* written);

// Adds records to what the file holds at this moment, read again under the
// lock, each renamed by the paste rule when its name is taken; the new names
// go back into `records`. Without the file: STORE_NOT_FOUND, or with
// `create` a new collection of just these records (no empty file is ever
// left behind). A file of a newer version is never written: STORE_UNREADABLE.
StoreResult appendToCollection(const char* folder, const char* fileName, PatternRecord* records,
                               int32_t count, bool create);

// A new empty collection file; STORE_EXISTS when the name is taken.
StoreResult createStoredCollection(const char* folder, const char* fileName);
// STORE_NOT_FOUND, STORE_EXISTS (the new name is taken), STORE_FILE_ERROR.
StoreResult renameStoredCollection(const char* folder, const char* from, const char* to);
StoreResult deleteStoredCollection(const char* folder, const char* fileName);

// Calls found(fileName) for every usable collection file of the folder (a
// regular file that opens for reading, its name a Windows-1252 name that a
// CollectionEntry holds), in the order the directory search returns them.
void scanStoredCollections(const char* folder, void (*found)(const char* fileName, void* context),
                           void* context);

// Removes what saves that ended with their process left behind; only while
// no save of the folder runs.
void tidyCollectionsFolder(const char* folder);

#endif
