// Krita ".kpl" palettes: a zip whose member "colorset.xml" lists
// ColorSetEntry elements, each holding one colour element: RGB (r, g, b
// 0..1), Gray (g), CMYK (c, m, y, k 0..1) or Lab (L 0..100, a, b). Entries
// of groups are read where they stand. The zip's central directory tells
// where the member is; zlib inflates it.
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "colour/byte_order.h"
#include "colour/palette_readers.h"
#include "colour/swatch_colour.h"
#include "support/memory.h"

namespace {

constexpr char kMember[] = "colorset.xml";
constexpr int32_t kMemberName = sizeof kMember - 1;
// A colour set of thousands of colours is far smaller.
constexpr uint32_t kMaxXmlBytes = 16 << 20;

struct Member {
  uint32_t method;
  uint32_t packedSize;
  uint32_t size;
  const uint8_t* data;
};

// The member kMember, found through the end record and the central directory.
bool findMember(const uint8_t* bytes, int32_t size, Member& member) {
  constexpr int32_t kEndRecord = 22;
  if (!bytes || size < kEndRecord) return false;
  int32_t end = size - kEndRecord;
  const int32_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;  // behind it at most a comment
  while (end >= lowest && std::memcmp(bytes + end, "PK\x05\x06", 4) != 0) --end;
  if (end < lowest) return false;
  const uint32_t entries = littleEndian16(bytes + end + 10);
  int64_t at = littleEndian32(bytes + end + 16);
  for (uint32_t i = 0; i < entries; ++i) {
    constexpr int32_t kCentral = 46;
    if (at + kCentral > end || std::memcmp(bytes + at, "PK\x01\x02", 4) != 0) return false;
    const uint8_t* e = bytes + at;
    const uint32_t nameLength = littleEndian16(e + 28);
    const int64_t next =
        at + kCentral + nameLength + littleEndian16(e + 30) + littleEndian16(e + 32);
    if (at + kCentral + nameLength > end) return false;
    if (nameLength == kMemberName && std::memcmp(e + kCentral, kMember, kMemberName) == 0) {
      const int64_t local = littleEndian32(e + 42);
      constexpr int32_t kLocal = 30;
      if (local + kLocal > size || std::memcmp(bytes + local, "PK\x03\x04", 4) != 0) return false;
      const int64_t data =
          local + kLocal + littleEndian16(bytes + local + 26) + littleEndian16(bytes + local + 28);
      member.method = littleEndian16(e + 10);
      member.packedSize = littleEndian32(e + 20);
      member.size = littleEndian32(e + 24);
      if (data > size || member.packedSize > size - data || member.size > kMaxXmlBytes)
        return false;
      member.data = bytes + data;
      return true;
    }
    at = next;
  }
  return false;
}

// The member's bytes in a memory block of member.size + 1 bytes, NUL-ended;
// nullptr when it is neither stored nor deflated, or does not inflate to its size.
char* unpack(const Member& member) {
  auto* text = static_cast<char*>(allocBlock(member.size + 1));
  if (!text) return nullptr;
  if (member.method == 0) {
    if (member.packedSize != member.size) {
      freeBlock(text);
      return nullptr;
    }
    std::memcpy(text, member.data, member.size);
    return text;
  }
  z_stream z{};
  if (member.method != 8 || inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    freeBlock(text);
    return nullptr;
  }
  z.next_in = const_cast<Bytef*>(member.data);
  z.avail_in = member.packedSize;
  z.next_out = reinterpret_cast<Bytef*>(text);
  z.avail_out = member.size;
  const int status = inflate(&z, Z_FINISH);
  const bool whole = status == Z_STREAM_END && z.total_out == member.size;
  inflateEnd(&z);
  if (!whole) {
    freeBlock(text);
    return nullptr;
  }
  return text;
}

// The value of attribute `name` in the tag text [tag, end), as a number;
// false when it is missing.
bool attribute(const char* tag, const char* end, const char* name, double& value) {
  const size_t n = std::strlen(name);
  for (const char* p = tag; p + n + 2 < end; ++p) {
    if ((p[-1] != ' ' && p[-1] != '\t' && p[-1] != '\n' && p[-1] != '\r') ||
        std::strncmp(p, name, n) != 0 || p[n] != '=' || (p[n + 1] != '"' && p[n + 1] != '\''))
      continue;
    char* stop = nullptr;
    value = std::strtod(p + n + 2, &stop);
    return stop != p + n + 2 && stop < end && *stop == p[n + 1];
  }
  return false;
}

bool isTag(const char* tag, const char* end, const char* name) {
  const size_t n = std::strlen(name);
  return static_cast<size_t>(end - tag) > n && std::strncmp(tag, name, n) == 0 &&
         (tag[n] == ' ' || tag[n] == '\t' || tag[n] == '\n' || tag[n] == '\r' || tag[n] == '/' ||
          tag[n] == '>');
}

// The colour element at tag (the text after "<"), true when it is one.
bool colourElement(const char* tag, const char* end, uint8_t* rgb) {
  double v[4];
  if (isTag(tag, end, "RGB") || isTag(tag, end, "sRGB")) {
    if (!attribute(tag, end, "r", v[0]) || !attribute(tag, end, "g", v[1]) ||
        !attribute(tag, end, "b", v[2]))
      return false;
    rgbFromUnit(v[0], v[1], v[2], rgb);
  } else if (isTag(tag, end, "Gray")) {
    if (!attribute(tag, end, "g", v[0])) return false;
    rgbFromUnit(v[0], v[0], v[0], rgb);
  } else if (isTag(tag, end, "CMYK")) {
    if (!attribute(tag, end, "c", v[0]) || !attribute(tag, end, "m", v[1]) ||
        !attribute(tag, end, "y", v[2]) || !attribute(tag, end, "k", v[3]))
      return false;
    rgbFromCmyk(v[0], v[1], v[2], v[3], rgb);
  } else if (isTag(tag, end, "Lab")) {
    if (!attribute(tag, end, "L", v[0]) || !attribute(tag, end, "a", v[1]) ||
        !attribute(tag, end, "b", v[2]))
      return false;
    rgbFromLabD50(v[0], v[1], v[2], rgb);
  } else {
    return false;
  }
  return true;
}

// The colours of the entries, in the order of the text: within each
// ColorSetEntry its first colour element. An entry without one ends the table.
int32_t entryColours(const char* text, const char* textEnd, uint8_t* colors) {
  int32_t found = 0;
  bool inEntry = false;
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '<', textEnd - p)));) {
    const char* tag = p + 1;
    const char* end = static_cast<const char*>(std::memchr(tag, '>', textEnd - tag));
    if (!end) break;
    p = end + 1;
    if (isTag(tag, end, "ColorSetEntry")) {
      inEntry = end[-1] != '/';
      if (!inEntry) break;  // an entry without a colour
    } else if (isTag(tag, end, "/ColorSetEntry")) {
      if (inEntry) break;
    } else if (inEntry) {
      uint8_t rgb[3];
      if (!colourElement(tag, end, rgb)) continue;  // its position, a spot flag
      keepColor(colors, found, rgb);
      ++found;
      inEntry = false;
    }
  }
  return found;
}

}  // namespace

bool looksLikeKpl(const uint8_t* bytes, int32_t size) {
  Member member;
  return bytes && size >= 4 && std::memcmp(bytes, "PK\x03\x04", 4) == 0 &&
         findMember(bytes, size, member);
}

int32_t readKplColors(const uint8_t* bytes, int32_t size, uint8_t* colors) {
  Member member;
  if (!findMember(bytes, size, member)) return 0;
  char* text = unpack(member);
  if (!text) return 0;
  const int32_t found = entryColours(text, text + member.size, colors);
  freeBlock(text);
  return found;
}
