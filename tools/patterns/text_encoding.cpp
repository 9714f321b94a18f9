#include "tools/patterns/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "support/paths.h"

std::string utf8FromCp1252(const std::string& text) {
  std::string out(text.size() * 3 + 1, '\0');
  if (!cp1252ToUtf8(text.c_str(), &out[0], static_cast<int>(out.size()))) return std::string();
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string cp1252FromUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    bool sequence = length > 1 && lead < 0xF8 && i + length <= text.size();
    for (size_t k = 1; sequence && k < length; ++k)
      sequence = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    if (!sequence) {
      out += text[i];  // ASCII, or a byte that is no UTF-8: Windows-1252 already
      i += 1;
      continue;
    }
    const std::string one = text.substr(i, length);
    char byte[2];
    out += utf8ToCp1252(one.c_str(), byte, sizeof byte) ? byte[0] : '?';
    i += length;
  }
  return out;
}
