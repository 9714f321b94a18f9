// lock_probe: the folder's save lock and the store's add from a process of
// its own, natively and under Wine, for lock_across_test.sh.
//   lock_probe hold FOLDER READY RELEASE   takes the lock, makes READY, holds it
//                                          until RELEASE exists; 1 when busy
//   lock_probe try FOLDER WAIT             1 when another holds it for WAIT ms
//   lock_probe add FOLDER COLLECTION NAME WAIT
//                                          adds a pattern NAME to COLLECTION
//                                          (made when missing); 1 when busy
// Prints what happened on one line; exit 2 on any other failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/collection_store.h"
#include "support/file_io.h"
#include "support/file_platform.h"
#include "support/pstring.h"

namespace {
int hold(const char* folder, const char* ready, const char* release) {
  bool busy = false;
  FolderLock* lock = lockFolder(folder, kSaveFilePrefix, 0, &busy);
  if (!lock) {
    std::puts(busy ? "busy" : "error");
    return busy ? 1 : 2;
  }
  if (!createFileExclusive(ready)) return 2;
  std::puts("held");
  std::fflush(stdout);
  while (!pathExists(release)) sleepMilliseconds(10);
  unlockFolder(lock);
  return 0;
}

int tryLock(const char* folder, int wait) {
  bool busy = false;
  FolderLock* lock = lockFolder(folder, kSaveFilePrefix, wait, &busy);
  std::puts(lock ? "held" : busy ? "busy" : "error");
  unlockFolder(lock);
  return lock ? 0 : busy ? 1 : 2;
}

int add(const char* folder, const char* collection, const char* name, int wait) {
  storeLockWaitMilliseconds = wait;
  char fileName[256];
  if (!collectionFileName(collection, fileName, sizeof fileName)) return 2;
  PatternRecord record = {};
  setPString(record.name, name);
  record.size = 2;
  for (PatternCell& cell : record.cells.cells) cell.colorIndex = 0;
  const StoreResult result = appendToCollection(folder, fileName, &record, 1, true);
  if (result == STORE_BUSY) {
    std::puts("busy");
    return 1;
  }
  if (result != STORE_OK) {
    std::printf("error %d\n", static_cast<int>(result));
    return 2;
  }
  std::printf("added %.*s\n", record.name[0], reinterpret_cast<const char*>(record.name + 1));
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "hold") == 0) return hold(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "try") == 0) return tryLock(argv[2], std::atoi(argv[3]));
  if (argc == 6 && std::strcmp(argv[1], "add") == 0)
    return add(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  std::fputs("usage: lock_probe hold|try|add ...\n", stderr);
  return 2;
}
