// A packed DIB of any bytes, as another program may put it on the clipboard:
// when packedDibFits lets it through, everything a converter reads (header,
// colour table, pixels) lies within the input (the sanitizer sees a read
// behind it), the sizes agree with a second reading of the header, and the
// same DIB behind a BMP file header passes the file's check too.
#include <vector>

#include "colour/image_checks.h"
#include "fuzz/fuzz_input.h"

namespace {
uint32_t le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DibFacts facts;
  if (!packedDibFits(data, size, facts)) return 0;
  FUZZ_CHECK(facts.width > 0 && facts.height > 0 && facts.pixelBytes > 0);
  FUZZ_CHECK(facts.pixelOffset >= facts.headerSize);
  const bool core = le(data, 4) == 12;
  const uint64_t width = core ? le(data + 4, 2) : le(data + 4, 4);
  const int64_t height =
      core ? int64_t{le(data + 6, 2)} : int64_t{static_cast<int32_t>(le(data + 8, 4))};
  const uint64_t rows = height < 0 ? static_cast<uint64_t>(-height) : static_cast<uint64_t>(height);
  const uint64_t bits = le(data + (core ? 10 : 14), 2);
  FUZZ_CHECK(width == static_cast<uint64_t>(facts.width) && rows == uint64_t(facts.height));
  if (facts.compression != 1 && facts.compression != 2)
    FUZZ_CHECK(facts.pixelBytes == (width * bits + 31) / 32 * 4 * rows);
  unsigned sum = 0;
  for (uint64_t i = 0; i < facts.pixelOffset + facts.pixelBytes; ++i) sum += data[i];
  (void)sum;

  std::vector<uint8_t> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  const uint64_t offset = 14 + facts.pixelOffset;
  for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
  std::memcpy(file.data() + 14, data, size);
  FUZZ_CHECK(bmpHeaderFits(file.data(), static_cast<int32_t>(file.size())));
  return 0;
}
