#include "tools/patterns/gimp_pattern.h"

namespace {
void put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}
}  // namespace

std::string gimpPatternBytes(const std::string& utf8Name, const uint8_t* rgb, int32_t width,
                             int32_t height) {
  std::string out;
  put32(out, static_cast<uint32_t>(24 + utf8Name.size() + 1));
  put32(out, 1);
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height));
  put32(out, 3);
  out += "GPAT";
  out += utf8Name;
  out += '\0';
  out.append(reinterpret_cast<const char*>(rgb), 3 * static_cast<size_t>(width) * height);
  return out;
}
