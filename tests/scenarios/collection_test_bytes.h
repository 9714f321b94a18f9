#ifndef PATCHWERK_TESTS_SCENARIOS_COLLECTION_TEST_BYTES_H
#define PATCHWERK_TESTS_SCENARIOS_COLLECTION_TEST_BYTES_H
// The bytes of a collection file built by hand from the format's tables, for
// the tests: integers big-endian, the colour components least significant
// byte first, the count of old headers as it lies.
#include <cstdint>
#include <string>

inline std::string be32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 8), static_cast<char>(u)};
}
inline std::string le32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
}
inline std::string le16(uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string cellBytes(int32_t colorIndex, uint16_t r, uint16_t g, uint16_t b) {
  return be32(colorIndex) + le16(r) + le16(g) + le16(b) + std::string(2, '\0');
}
// A record: the name in a 32-byte field, 64 equal cells (colorIndex `index`,
// colour r, g, b), reserved, id, size.
inline std::string recordBytes(const std::string& name, int32_t size, int32_t id = 0,
                               int32_t index = 0, uint16_t r = 255, uint16_t g = 255,
                               uint16_t b = 255) {
  std::string field(32, '\0');
  field[0] = static_cast<char>(name.size());
  field.replace(1, name.size(), name);
  std::string out = field;
  for (int i = 0; i < 64; ++i) out += cellBytes(index, r, g, b);
  return out + be32(0) + be32(id) + be32(size);
}

inline std::string pstringText(const uint8_t* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

#endif
