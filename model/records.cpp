#include "model/records.h"

#include <cstring>

#include "support/memory.h"

namespace {
// The web palette by its rule: components 255, 204, 153, 102, 51, 0, blue
// fastest, red slowest, for indexes 0..215; 216..255 black. Kept as the
// 1536-digit text the palette is defined by, made once.
struct WebPaletteText {
  char digits[6 * kWebPaletteColors + 1];
  WebPaletteText() {
    static const char hex[] = "0123456789ABCDEF";
    for (int k = 0; k < kWebPaletteColors; ++k) {
      int rgb[3] = {0, 0, 0};
      if (k < 216) {
        rgb[0] = 255 - 51 * (k / 36);
        rgb[1] = 255 - 51 * ((k / 6) % 6);
        rgb[2] = 255 - 51 * (k % 6);
      }
      for (int c = 0; c < 3; ++c) {
        digits[6 * k + 2 * c] = hex[rgb[c] >> 4];
        digits[6 * k + 2 * c + 1] = hex[rgb[c] & 15];
      }
    }
    digits[6 * kWebPaletteColors] = 0;
  }
};
const WebPaletteText webPaletteText;

int digitValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }
}  // namespace

ResultCode buildWebPalette(ColorTable* table) {
  if (!table) return RESULT_FILE_ERROR;
  table->next = nullptr;
  uint8_t decoded[3 * kWebPaletteColors];
  for (int k = 0; k < 3 * kWebPaletteColors; ++k) {
    decoded[k] = static_cast<uint8_t>(16 * digitValue(webPaletteText.digits[2 * k]) +
                                      digitValue(webPaletteText.digits[2 * k + 1]));
  }
  table->count = sizeof decoded / 3;
  table->colors = static_cast<uint8_t*>(allocBlock(table->count * 3));
  if (!table->colors) {
    table->count = 0;  // a table without its colours must not claim any
    return RESULT_OUT_OF_MEMORY;
  }
  std::memcpy(table->colors, decoded, sizeof decoded);
  return RESULT_OK;
}

void freeColorTableList(ColorTable* table) {
  while (table) {
    ColorTable* next = table->next;
    freeBlock(table->colors);
    freeBlock(table);
    table = next;
  }
}

void freeCollectionEntries(CollectionEntry* entry) {
  while (entry) {
    CollectionEntry* next = entry->next;
    freeBlock(entry);
    entry = next;
  }
}
