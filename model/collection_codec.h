#ifndef PATCHWERK_MODEL_COLLECTION_CODEC_H
#define PATCHWERK_MODEL_COLLECTION_CODEC_H
// The collection file's bytes and the records: a big-endian version (2 when
// written) and the records as an image of their memory layout, with the id,
// the size and the 64 colorIndex values big-endian. Versions up to 2 (and
// those above 15, taken as 1) derive the record count from the file size;
// versions 3..15 carry a count, least significant byte first, and 16 further
// bytes before the records. Nothing here does I/O or talks to the user.
#include <cstdint>

#include "model/records.h"
#include "support/results.h"

constexpr int32_t kCollectionRecordSize = static_cast<int32_t>(sizeof(PatternRecord));
constexpr int32_t kCollectionShortHeader = 4;
constexpr int32_t kCollectionLongHeader = 24;  // version, count, 16 bytes nobody reads
constexpr int32_t kNewestCollectionVersion = 2;

// Where the records of a file start and how many there are.
struct CollectionLayout {
  int32_t version;  // as stored; above kNewestCollectionVersion the file is newer
  int32_t start;
  int32_t count;
};

// The layout from the first headerBytes bytes of a file (up to
// kCollectionLongHeader) and its size. A file shorter than its version is an
// empty collection; a record cut short counts, its missing bytes zero.
CollectionLayout collectionLayout(const uint8_t* header, int32_t headerBytes, int64_t size);
// How many header bytes a file of this version has.
int32_t collectionHeaderSize(int32_t version);
int32_t readBigEndian32(const uint8_t* bytes);

// Records just read, in place: memory order, names of at most 31 characters,
// sizes 2..8, reserved 0, and fresh ids counted up from nextId. It is
// settleReadRecords, which touches nothing but the records, then
// numberRecords.
void takeReadRecords(PatternRecord* records, int32_t count, int32_t& nextId);
void settleReadRecords(PatternRecord* records, int32_t count);
void numberRecords(PatternRecord* records, int32_t count, int32_t& nextId);

// Bytes to records: a new block (freeBlock) of count records; none for an
// empty collection. -108 when the block cannot be had. Any bytes give valid
// records.
ResultCode decodeCollection(const uint8_t* bytes, int32_t size, int32_t& nextId,
                            PatternRecord*& records, int32_t& count, int32_t& version);

// The version header of a written file.
extern const uint8_t kCollectionVersionHeader[4];

// Reverses in place, in each record, the bytes of the id, the size and the 64
// colorIndex values: memory order to file order and back.
void convertRecordOrder(PatternRecord* records, int32_t count);
void reverseBytes32(void* value);

#endif
