#ifndef PATCHWERK_HOST_PNG_CHUNKS_H
#define PATCHWERK_HOST_PNG_CHUNKS_H
// What the host's PNG encoder and decoder share: the signature, big-endian
// numbers, the colour types they handle.
#include <cstdint>

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

enum PngColourType : uint8_t { PNG_COLOUR_GREY = 0, PNG_COLOUR_RGB = 2, PNG_COLOUR_RGBA = 6 };

inline uint32_t pngNumber(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline void putPngNumber(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

#endif
