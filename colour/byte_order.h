#ifndef PATCHWERK_COLOUR_BYTE_ORDER_H
#define PATCHWERK_COLOUR_BYTE_ORDER_H
// Little-endian numbers of the binary formats (RIFF, BMP, zip).
#include <cstdint>

inline uint32_t littleEndian16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | p[1] << 8; }
inline uint32_t littleEndian32(const uint8_t* p) {
  return littleEndian16(p) | littleEndian16(p + 2) << 16;
}

#endif
