#ifndef PATCHWERK_COLLECTIONS_COLLECTION_FILE_H
#define PATCHWERK_COLLECTIONS_COLLECTION_FILE_H
// The dialog's side of the collection file: it fills the pattern list from
// what the store reads (model/collection_store.h) and asks the questions of
// a save. A file that another program changed since it was read is never
// written over without asking (replace it, or save as a new collection).
#include <cstdint>

#include "model/collection_codec.h"
#include "support/results.h"

struct EditorState;
struct Port;
struct PatternRecord;

ResultCode readCollection(Port& dialog, EditorState& state);
ResultCode writeCollection(Port& dialog, EditorState& state, bool ask);
// Reads a whole collection from bytes into a new block (count records, fresh
// ids from state.nextId); the shared heart of readCollection, also fuzzed.
// Shows the version message through dialog when the version is above 2.
// Counts, name lengths and sizes are brought into their ranges, so any bytes
// give valid records. 0, or -108 (no records) when the block cannot be had.
ResultCode parseCollection(Port& dialog, EditorState& state, const uint8_t* bytes, int32_t size,
                           const char* fileName, PatternRecord*& records, int32_t& count);

#endif
