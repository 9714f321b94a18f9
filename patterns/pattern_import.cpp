/*
 * Refuses an unsuitable image or table before touching the record, then resets the record and
 * fills it pixel by pixel, so a failure midway leaves it partly filled.
 */
#include "patterns/pattern_import.h"

#include <cstring>

#include "colour/colour_table.h"
#include "colour/nearest_colour.h"
#include "patterns/pattern_record.h"
#include "support/pstring.h"
#include "ui/editor_state.h"

bool isPatternImageSize(int32_t width, int32_t height) {
  return width == height && width >= kMinPatternSize && width <= kMaxPatternSize;
}

ResultCode patternFromImage(EditorState& state, const uint8_t* rgb, int32_t width, int32_t height,
                            const char* name, PatternRecord& record) {
  if (!isPatternImageSize(width, height) || !state.currentTable || state.currentTable->count <= 0)
    return RESULT_NONE;
  std::memset(&record, 0, sizeof record);
  setPString(record.name, name ? name : "");
  // Byte 0 is the length, so lowering it alone cuts the name.
  if (record.name[0] > kMaxNameLength) record.name[0] = kMaxNameLength;
  record.size = width;
  clearGrid(record.cells);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Rows are packed without padding: at width 4, x 1 and y 2 give byte 3 * (2 * 4 + 1) = 27.
      const uint8_t* pixel = rgb + 3 * (y * width + x);
      const uint16_t color[3] = {pixel[0], pixel[1], pixel[2]};
      const int32_t index = nearestColor(state, color);
      if (index < 0) return RESULT_OUT_OF_MEMORY;  // the table has colours: only memory fails
      const uint8_t* found = state.currentTable->colors + 3 * index;
      PatternCell& cell = cellAt(record.cells, x, y);
      cell.colorIndex = index;
      // The table's colour, not the pixel's, so the cell agrees with its colorIndex.
      for (int c = 0; c < 3; ++c) cell.cellColor[c] = found[c];
    }
  }
  return RESULT_OK;
}
