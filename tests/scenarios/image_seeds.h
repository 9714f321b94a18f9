#ifndef PATCHWERK_TESTS_SCENARIOS_IMAGE_SEEDS_H
#define PATCHWERK_TESTS_SCENARIOS_IMAGE_SEEDS_H
// The palette images of the fuzz seeds (fuzz/make_corpus.py), decoded by the
// codec of the build: libpng and stb_image natively
// (colour/image_decode_test.cpp), GDI+ under Wine
// (colour/win32/image_decode_wintest.cpp). Both must give the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/image_decode.h"
#include "colour/palette_readers.h"
#include "tests/file_bytes.h"

namespace image_seeds {

inline std::vector<uint8_t> seed(const char* name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(std::string(PATCHWERK_SOURCE_DIR) + "/fuzz/corpus/" + name, bytes))
      << name;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The 16 colours of the 4 x 4 seeds, in reading order.
inline std::vector<uint8_t> sixteen() {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 16; ++i)
    rgb.insert(rgb.end(),
               {static_cast<uint8_t>(i * 17 % 256), static_cast<uint8_t>((255 - i * 13) % 256),
                static_cast<uint8_t>((i * 71 + 5) % 256)});
  return rgb;
}

// RGB, palette with transparency, bottom-up, top-down and indexed BMP: all
// 4 x 4 pixels of the 16 colours, and as a palette those 16.
inline void expectSeedsDecodeToSixteen() {
  for (const char* name :
       {"palette_png/rgb_4x4", "palette_png/indexed_trns", "palette_bmp/rgb24_4x4",
        "palette_bmp/top_down", "palette_bmp/indexed8"}) {
    const std::vector<uint8_t> bytes = seed(name);
    const int32_t size = static_cast<int32_t>(bytes.size());
    DecodedImage image{};
    ASSERT_TRUE(decodeImage(bytes.data(), size, image)) << name;
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(image.rows, 4);
    EXPECT_EQ(std::vector<uint8_t>(image.rgb, image.rgb + 48), sixteen()) << name;
    freeDecodedImage(image);
    uint8_t colors[kPaletteBytes];
    ASSERT_EQ(readImageColors(bytes.data(), size, colors), 16) << name;
    EXPECT_EQ(std::vector<uint8_t>(colors, colors + 48), sixteen()) << name;
  }
}

// BMP headers whose offsets and sizes point past the file (a pixel offset a
// MiB behind the end crashed GDI+ under Wine), a height of INT_MIN, a PNG
// of more ancillary chunks than a codec should go through: nothing is
// decoded, and no colour is read.
inline std::vector<uint8_t> pngWithChunks(int32_t count, uint32_t length) {
  std::vector<uint8_t> png = seed("palette_png/rgb_4x4");
  std::vector<uint8_t> chunk = {static_cast<uint8_t>(length >> 24),
                                static_cast<uint8_t>(length >> 16),
                                static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(length),
                                't',
                                'E',
                                'X',
                                't'};
  chunk.resize(chunk.size() + length + 4, 0);  // CRCs are not looked at before the count
  std::vector<uint8_t> many;
  for (int32_t i = 0; i < count; ++i) many.insert(many.end(), chunk.begin(), chunk.end());
  png.insert(png.begin() + 33, many.begin(), many.end());  // behind IHDR
  return png;
}

inline void expectCraftedHeadersGiveNothing() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs;
  for (const char* name :
       {"offset_past_the_end", "offset_near_4_gib", "height_int_min", "header_past_the_end",
        "table_past_the_pixels", "run_lengths_past_the_end"})
    inputs.emplace_back(name, seed((std::string("palette_bmp/") + name).c_str()));
  std::vector<uint8_t> offset = seed("palette_bmp/rgb24_4x4");
  for (uint32_t at : {0x40000000u, 0x7FFFFFF0u, static_cast<uint32_t>(offset.size())}) {
    for (int i = 0; i < 4; ++i) offset[10 + i] = static_cast<uint8_t>(at >> (8 * i));
    inputs.emplace_back("pixel offset " + std::to_string(at), offset);
  }
  inputs.emplace_back("1001 ancillary chunks", pngWithChunks(1001, 0));
  inputs.emplace_back("three ancillary chunks of 3 MiB", pngWithChunks(3, 3 << 20));
  for (const auto& [name, bytes] : inputs) {
    DecodedImage image{};
    EXPECT_FALSE(decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), image)) << name;
    EXPECT_EQ(image.rgb, nullptr) << name;
    uint8_t colors[kPaletteBytes];
    EXPECT_EQ(readImageColors(bytes.data(), static_cast<int32_t>(bytes.size()), colors), 0) << name;
  }
  // Under the limits the chunks are passed over.
  const std::vector<uint8_t> fewer = pngWithChunks(1000, 16);
  DecodedImage image{};
  ASSERT_TRUE(decodeImage(fewer.data(), static_cast<int32_t>(fewer.size()), image));
  EXPECT_EQ(std::vector<uint8_t>(image.rgb, image.rgb + 48), sixteen());
  freeDecodedImage(image);
}

}  // namespace image_seeds

#endif
