// Inputs the fuzz targets found faults with (fuzz/regressions/<target>/),
// replayed through the operations that failed on them, so that the plain
// native build keeps them fixed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "colour/colour_table.h"
#include "colour/image_decode.h"
#include "patterns/editor.h"
#include "support/memory.h"
#include "tests/file_bytes.h"
#include "tests/model/model_port.h"
#include "tests/temp_folder.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

namespace {
// A file that cannot be read is recorded as a failure of the calling test, but the test runs on
// with whatever was read.
std::string regression(const std::string& target, const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(
      std::string(PATCHWERK_SOURCE_DIR) + "/fuzz/regressions/" + target + "/" + name, bytes));
  return bytes;
}
}  // namespace

// Cell colours above 255 (the format stores 16 bits) made the dropper's
// nearest-colour distance overflow.
TEST(FuzzFoundFaults, DropperOnACellColourAbove255) {
  TempFolder folder;
  const std::string bytes = regression("collection", "dropper_on_wide_cell_colour");
  ASSERT_TRUE(writeWholeFile(folder.file("Breit.col"), bytes));
  // Counted before the first allocation, so the comparison at the end covers the hand-made list
  // entry as well as what the editor allocates.
  const long blocksBefore = liveBlockCount();
  ModelPort port;
  EditorState state{};
  initEditorState(state);
  std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s", folder.path.c_str());
  auto* entry = static_cast<CollectionEntry*>(allocBlock(sizeof(CollectionEntry)));
  std::strcpy(entry->fileName, "Breit.col");
  appendCollection(state, entry);
  state.currentCollection = entry;
  ASSERT_EQ(readCollection(port, state), 0);
  ASSERT_EQ(state.patternCount, 1);
  // Proves that the replayed file still holds a wide colour; without one the test would pass and
  // exercise nothing.
  ASSERT_GT(state.patterns[0].cells.cells[0].cellColor[0], 255);

  selectOnlyItem(port, 0);
  loadSelectedPattern(port, state, false);
  state.tool = TOOL_DROPPER;
  // With cells of 10 the added 1 keeps the point inside its cell: index 3 gives 31, and 31 / 10 is
  // 3 again.
  state.gridCellSize = 10;
  // A marker for the check after the loops: a value other than 77 shows that the dropper chose a
  // colour.
  state.selectedColor = 77;
  for (int x = 0; x < state.patterns[0].size; ++x)
    for (int y = 0; y < state.patterns[0].size; ++y)
      paintAt(port, state, static_cast<int16_t>(10 * y + 1), static_cast<int16_t>(10 * x + 1));
  EXPECT_NE(state.selectedColor, 77) << "the dropper picked nothing";
  EXPECT_GE(state.selectedColor, 0);
  EXPECT_LT(state.selectedColor, state.currentTable->count);
  // Must come before the last count, since the blocks held by the state are still alive until
  // then.
  releaseEditorState(state);
  EXPECT_EQ(liveBlockCount(), blocksBefore);
}

// A BMP header whose height is the least 32-bit integer: negating it for a
// top-down file overflowed. It is no image.
TEST(FuzzFoundFaults, BmpHeightOfTheLeastInteger) {
  const std::string bytes = regression("palette_bmp", "height_of_the_least_int");
  DecodedImage image{};
  EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<int32_t>(bytes.size()), image));
  EXPECT_EQ(image.rgb, nullptr);
}

// A BMP whose height is the most negative 32-bit value (a top-down file of
// 2^31 rows): turning it positive overflowed.
TEST(FuzzFoundFaults, BmpHeightOfTheMostNegativeValue) {
  const std::string bytes = regression("palette_bmp", "height_of_int_min");
  DecodedImage image{};
  EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<int32_t>(bytes.size()), image));
}
