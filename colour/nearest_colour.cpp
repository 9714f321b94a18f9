#include "colour/nearest_colour.h"

#include "colour/colour_table.h"
#include "support/memory.h"
#include "support/sort.h"
#include "ui/editor_state.h"

namespace {
void paletteColor(const ColorTable& table, int32_t i, uint16_t* color) {
  for (int c = 0; c < 3; ++c) color[c] = table.colors[3 * i + c];
}

int32_t squaredDistance(const uint16_t* a, const uint16_t* b) {
  int32_t sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int32_t d = static_cast<int32_t>(a[c]) - static_cast<int32_t>(b[c]);
    sum += d * d;
  }
  return sum;
}
}  // namespace

bool sameColor(const uint16_t* a, const uint16_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

int32_t compareDistance(uintptr_t, const void* a, const void* b) {
  return static_cast<const DistanceEntry*>(a)->distance -
         static_cast<const DistanceEntry*>(b)->distance;
}

DistanceEntry* rankColors(const ColorTable* table, const uint16_t* sought, int32_t& exact) {
  exact = -1;
  if (!table || table->count <= 0 || !table->colors) return nullptr;
  // Components come from files and the host too; above 255 they count as 255,
  // which keeps the squared distances within 32 bits.
  uint16_t color[3];
  for (int c = 0; c < 3; ++c) color[c] = sought[c] > 255 ? 255 : sought[c];
  auto* entries = static_cast<DistanceEntry*>(
      allocBlock(table->count * static_cast<int32_t>(sizeof(DistanceEntry))));
  if (!entries) return nullptr;
  for (int32_t i = 0; i < table->count; ++i) {
    uint16_t palette[3];
    paletteColor(*table, i, palette);
    if (sameColor(palette, color)) {
      exact = i;  // an equal colour wins at once: the lowest equal index
      return entries;
    }
    entries[i].index = i;
    entries[i].distance = squaredDistance(palette, color);
  }
  // The full sort, not a search for the minimum: its order of equally near
  // entries decides which of them wins.
  sortRecords(entries, static_cast<uint32_t>(table->count), sizeof(DistanceEntry), compareDistance,
              0);
  return entries;
}

int32_t nearestColor(EditorState& state, const uint16_t* color) {
  int32_t exact = -1;
  DistanceEntry* entries = rankColors(state.currentTable, color, exact);
  if (!entries) return -1;
  const int32_t result = exact >= 0 ? exact : entries[0].index;
  freeBlock(entries);
  return result;
}
