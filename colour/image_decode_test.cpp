// The native image codec (libpng, stb_image) on the palette images of the
// fuzz seeds; the plug-in's GDI+ codec is checked on the same seeds under
// Wine (tests/scenarios/image_seeds.h).
#include "colour/image_decode.h"

#include <gtest/gtest.h>

#include "support/memory.h"
#include "tests/scenarios/image_seeds.h"

using namespace image_seeds;

TEST(ImageDecode, PngAndBmpGiveTheirPixelsTopRowFirst) { expectSeedsDecodeToSixteen(); }

TEST(ImageDecode, GreyAndAlphaBecomeRgb) {
  const std::vector<uint8_t> grey = seed("palette_png/grey16");
  DecodedImage image{};
  ASSERT_TRUE(decodeImage(grey.data(), static_cast<int32_t>(grey.size()), image));
  EXPECT_EQ(std::vector<uint8_t>(image.rgb, image.rgb + 9),
            (std::vector<uint8_t>{0, 0, 0, 0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF}));
  freeDecodedImage(image);
  const std::vector<uint8_t> rgba = seed("palette_png/rgba");
  ASSERT_TRUE(decodeImage(rgba.data(), static_cast<int32_t>(rgba.size()), image));
  EXPECT_EQ(std::vector<uint8_t>(image.rgb, image.rgb + 12),
            (std::vector<uint8_t>{1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}));
  freeDecodedImage(image);
}

TEST(ImageDecode, DamageGivesTheRowsAboveItOrNothing) {
  const long live = liveBlockCount();
  const std::vector<uint8_t> truncated = seed("palette_png/truncated");
  DecodedImage image{};
  // The pixel data is cut short: no row of the 4 completes, so nothing.
  EXPECT_FALSE(decodeImage(truncated.data(), static_cast<int32_t>(truncated.size()), image));
  EXPECT_EQ(image.rgb, nullptr);
  for (const char* name : {"palette_png/signature_only", "palette_bmp/truncated",
                           "palette_bmp/huge_header", "palette_gpl/sixteen"}) {
    const std::vector<uint8_t> bytes = seed(name);
    EXPECT_FALSE(decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), image)) << name;
  }
  EXPECT_FALSE(decodeImage(nullptr, 0, image));
  // A top-down BMP cut after its second row gives those two rows only,
  // never made-up pixels behind the end of the file.
  std::vector<uint8_t> topDown = seed("palette_bmp/top_down");
  topDown.resize(54 + 2 * 12 + 5);
  ASSERT_TRUE(decodeImage(topDown.data(), static_cast<int32_t>(topDown.size()), image));
  EXPECT_EQ(image.rows, 2);
  const std::vector<uint8_t> all = sixteen();
  EXPECT_EQ(std::vector<uint8_t>(image.rgb, image.rgb + 48), [&] {
    std::vector<uint8_t> rows(all.begin(), all.begin() + 24);
    rows.resize(48, 0);  // the rows not in the file stay zero
    return rows;
  }());
  freeDecodedImage(image);
  EXPECT_EQ(liveBlockCount(), live);
}

TEST(ImageDecode, AnIndexBeyondThePaletteIsDamageNotAColourFromNowhere) {
  // An 8-bit BMP with no palette entries at all: stb_image would take its
  // colours from a table the file never filled (found by fuzzing).
  std::string bytes;
  ASSERT_TRUE(readWholeFile(
      std::string(PATCHWERK_SOURCE_DIR) + "/fuzz/regressions/palette_bmp/index_beyond_the_palette",
      bytes));
  DecodedImage image{};
  EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<int32_t>(bytes.size()), image));
  // The indexed seed with its 16 entries keeps all its rows.
  const std::vector<uint8_t> indexed = seed("palette_bmp/indexed8");
  ASSERT_TRUE(decodeImage(indexed.data(), static_cast<int32_t>(indexed.size()), image));
  EXPECT_EQ(image.rows, 4);
  freeDecodedImage(image);
}

TEST(ImageDecode, HeadersThatPointPastTheFileAndEndlessChunksGiveNothing) {
  expectCraftedHeadersGiveNothing();
}
