#ifndef PATCHWERK_COLLECTIONS_COLLECTION_FILE_H
#define PATCHWERK_COLLECTIONS_COLLECTION_FILE_H
// The collection file: a big-endian version (2 when written) and the records
// as an image of their memory layout, with the id, the size and the 64
// colorIndex values big-endian. Saving writes a temporary file of its own
// beside the old one and replaces it only when every byte reached the disk,
// under a lock that keeps other processes' saves of the folder out; a file
// that another program changed since it was read is never written over
// without asking (replace it, or save as a new collection).
#include <cstdint>

#include "support/results.h"

struct EditorState;
struct Port;
struct PatternRecord;

ResultCode readCollection(Port& dialog, EditorState& state);
ResultCode writeCollection(Port& dialog, EditorState& state, bool ask);
// How long a save waits for another process's save of the folder to end.
extern int saveLockWaitMilliseconds;
void convertRecordOrder(PatternRecord* records, int32_t count);
void reverseBytes32(void* value);
// Reads a whole collection from bytes into a new block (count records, fresh
// ids from state.nextId); the shared heart of readCollection, also fuzzed.
// Shows the version message through dialog when the version is above 2.
// Counts, name lengths and sizes are brought into their ranges, so any bytes
// give valid records. 0, or -108 (no records) when the block cannot be had.
ResultCode parseCollection(Port& dialog, EditorState& state, const uint8_t* bytes, int32_t size,
                           const char* fileName, PatternRecord*& records, int32_t& count);

#endif
