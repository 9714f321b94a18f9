#include "model/collection_codec.h"

#include <cstring>

#include "support/memory.h"

const uint8_t kCollectionVersionHeader[4] = {0, 0, 0, 2};

int32_t readBigEndian32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                              static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
                              p[3]);
}

namespace {
int32_t littleEndian32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[3]) << 24 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
                              p[0]);
}

// Brings a record read from a file into the ranges the rest of the system
// relies on.
void clampRecord(PatternRecord& record) {
  if (record.name[0] > kMaxNameLength) record.name[0] = kMaxNameLength;
  if (record.size < kMinPatternSize) record.size = kMinPatternSize;
  if (record.size > kMaxPatternSize) record.size = kMaxPatternSize;
  record.reserved = 0;
}
}  // namespace

int32_t collectionHeaderSize(int32_t version) {
  return version >= 3 && version <= 15 ? kCollectionLongHeader : kCollectionShortHeader;
}

CollectionLayout collectionLayout(const uint8_t* header, int32_t headerBytes, int64_t size) {
  CollectionLayout layout = {0, kCollectionShortHeader, 0};
  if (headerBytes < kCollectionShortHeader || size < kCollectionShortHeader) return layout;
  layout.version = readBigEndian32(header);
  int32_t version = layout.version > 15 ? 1 : layout.version;
  if (version < 3) {
    // The count from the size: a file ending 809..811 bytes into a record
    // counts that record, which is completed with zero bytes.
    layout.count = static_cast<int32_t>(static_cast<uint32_t>(size - 1) /
                                        static_cast<uint32_t>(kCollectionRecordSize));
    return layout;
  }
  layout.start = kCollectionLongHeader;
  const int32_t declared = headerBytes >= 8 ? littleEndian32(header + 4) : 0;
  const int64_t held =
      size > kCollectionLongHeader
          ? (size - kCollectionLongHeader + kCollectionRecordSize - 1) / kCollectionRecordSize
          : 0;
  layout.count = declared < 0 ? 0 : declared > held ? static_cast<int32_t>(held) : declared;
  return layout;
}

void settleReadRecords(PatternRecord* records, int32_t count) {
  convertRecordOrder(records, count);
  for (int32_t i = 0; i < count; ++i) clampRecord(records[i]);
}

void numberRecords(PatternRecord* records, int32_t count, int32_t& nextId) {
  for (int32_t i = 0; i < count; ++i) records[i].id = ++nextId;
}

void takeReadRecords(PatternRecord* records, int32_t count, int32_t& nextId) {
  settleReadRecords(records, count);
  numberRecords(records, count, nextId);
}

ResultCode decodeCollection(const uint8_t* bytes, int32_t size, int32_t& nextId,
                            PatternRecord*& records, int32_t& count, int32_t& version) {
  records = nullptr;
  count = 0;
  version = 0;
  if (!bytes || size <= 0) return RESULT_OK;
  const CollectionLayout layout =
      collectionLayout(bytes, size < kCollectionLongHeader ? size : kCollectionLongHeader, size);
  version = layout.version;
  if (layout.count == 0) return RESULT_OK;
  auto* block = static_cast<PatternRecord*>(allocBlock(layout.count * kCollectionRecordSize));
  if (!block) return RESULT_OUT_OF_MEMORY;
  const int32_t available = size > layout.start ? size - layout.start : 0;
  const int32_t wanted = layout.count * kCollectionRecordSize;
  std::memcpy(block, bytes + layout.start,
              static_cast<size_t>(available < wanted ? available : wanted));
  takeReadRecords(block, layout.count, nextId);
  records = block;
  count = layout.count;
  return RESULT_OK;
}

void reverseBytes32(void* value) {
  auto* b = static_cast<uint8_t*>(value);
  uint8_t t = b[0];
  b[0] = b[3];
  b[3] = t;
  t = b[1];
  b[1] = b[2];
  b[2] = t;
}

void convertRecordOrder(PatternRecord* records, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    PatternRecord& record = records[i];
    reverseBytes32(&record.id);
    reverseBytes32(&record.size);
    for (PatternCell& cell : record.cells.cells) reverseBytes32(&cell.colorIndex);
  }
}
