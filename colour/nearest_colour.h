#ifndef PATCHWERK_COLOUR_NEAREST_COLOUR_H
#define PATCHWERK_COLOUR_NEAREST_COLOUR_H
// Maps a colour to a palette index of the table in use. Ties between equally
// near colours are decided by the full sort of the distance list, so the sort
// is part of the behaviour.
#include <cstdint>

struct EditorState;
struct ColorTable;

struct DistanceEntry {
  int32_t index;
  int32_t distance;  // squared distance to the colour sought
};
static_assert(sizeof(DistanceEntry) == 8, "DistanceEntry is two 32-bit values");

bool sameColor(const uint16_t* a, const uint16_t* b);
int32_t compareDistance(uintptr_t userData, const void* a, const void* b);
int32_t nearestColor(EditorState& state, const uint16_t* color);  // -1: no colours, no memory
// Ranks `table` against `color` into a new block of table->count entries
// (nullptr when empty or out of memory); exact is the index of an equal
// colour or -1, in which case the entries are sorted.
DistanceEntry* rankColors(const ColorTable* table, const uint16_t* color, int32_t& exact);

#endif
