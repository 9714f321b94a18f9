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

}  // namespace image_seeds

#endif
