#include "tools/patterns/gimp_pattern.h"

namespace {
void put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Far beyond a pattern's 8x8, small enough that no size computation overflows.
constexpr uint32_t kMaxEdge = 1 << 14;
}  // namespace

bool looksLikeGimpPattern(const uint8_t* bytes, size_t size) {
  return size >= 24 && bytes[20] == 'G' && bytes[21] == 'P' && bytes[22] == 'A' && bytes[23] == 'T';
}

bool readGimpPattern(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgb, int32_t& width,
                     int32_t& height, std::string& error) {
  if (!looksLikeGimpPattern(bytes, size)) {
    error = "is no GIMP pattern (no GPAT)";
    return false;
  }
  const uint32_t header = get32(bytes), version = get32(bytes + 4), w = get32(bytes + 8),
                 h = get32(bytes + 12), depth = get32(bytes + 16);
  if (version != 1) {
    error = "is a GIMP pattern of version " + std::to_string(version) + ", not 1";
    return false;
  }
  if (depth < 1 || depth > 4 || w == 0 || h == 0 || w > kMaxEdge || h > kMaxEdge || header < 24 ||
      header > size) {
    error = "is a damaged GIMP pattern (its header)";
    return false;
  }
  const size_t pixels = static_cast<size_t>(w) * h;
  if (size - header < pixels * depth) {
    error = "is a damaged GIMP pattern (its pixels end early)";
    return false;
  }
  rgb.resize(3 * pixels);
  const uint8_t* in = bytes + header;
  for (size_t i = 0; i < pixels; ++i, in += depth)
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = depth >= 3 ? in[c] : in[0];
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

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
