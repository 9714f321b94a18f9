// The plug-in's image codec (GDI+) on the palette images of the fuzz seeds:
// the same pixels as the native codec gives (tests/scenarios/image_seeds.h).
#include <gtest/gtest.h>

#include "colour/image_decode.h"
#include "tests/scenarios/image_seeds.h"

using namespace image_seeds;

TEST(ImageDecodeGdiplus, PngAndBmpSeedsGiveTheirSixteenColours) { expectSeedsDecodeToSixteen(); }

TEST(ImageDecodeGdiplus, DamagedOrForeignBytesGiveNothing) {
  // GDI+ decodes all or nothing.
  for (const char* name : {"palette_png/truncated", "palette_png/signature_only",
                           "palette_bmp/huge_header", "palette_gpl/sixteen"}) {
    const std::vector<uint8_t> bytes = seed(name);
    DecodedImage image{};
    EXPECT_FALSE(decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), image)) << name;
    EXPECT_EQ(image.rgb, nullptr) << name;
  }
  DecodedImage image{};
  EXPECT_FALSE(decodeImage(nullptr, 0, image));
}

TEST(ImageDecodeGdiplus, AnIndexBeyondThePaletteIsDamageNotAColourFromNowhere) {
  // GDI+ paints an 8-bit BMP without palette entries in colours of its own.
  const std::vector<uint8_t> bytes = seed("../regressions/palette_bmp/index_beyond_the_palette");
  DecodedImage image{};
  EXPECT_FALSE(decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), image));
}

TEST(ImageDecodeGdiplus, HeadersThatPointPastTheFileAndEndlessChunksGiveNothing) {
  expectCraftedHeadersGiveNothing();
}
