#ifndef PATCHWERK_COLOUR_MIX_H
#define PATCHWERK_COLOUR_MIX_H
// Mixed patterns: a tile whose cells mix a few colours of a colour table so
// that its average, in linear light as the eye averages fine patterns, looks
// like a target colour (judged by CIEDE2000).
//
// The colours come from the table colours nearest the target; how many cells
// each gets is a mixing plan found by a search over the plans of those few
// colours. The cells are placed by the ordered-dither threshold matrix of the
// tile's size, colour by colour in order of lightness, so that each colour's
// cells lie spread over the tile. A colour that the table holds gives a tile
// of that one colour.
#include <cstdint>

constexpr int kMixCandidates = 16;  // the table colours nearest the target that may mix

// Writes the palette index of each of the 64 cells of an 8x8 grid
// (cells[8x + y], column x and row y) for a size x size tile, repeated over
// the grid. colors holds count x (red, green, blue); size 2..8. False, with
// cells untouched, when the table has no colours or the size is out of range.
bool mixPattern(const uint8_t* colors, int32_t count, const uint8_t* target, int size,
                int32_t* cells);

// The mixing plan behind mixPattern, cell by cell in order of the threshold
// matrix's ranks: byRank[r] (r 0..size*size-1) is the palette index of the
// cell whose rank is r. Ordered dithering of any area takes each pixel's
// colour from its rank. The same false as mixPattern.
//
// With a pool (palette indexes, ascending), only those colours may mix: a
// search over a few colours known to suit the target is many times quicker
// than over the table's nearest 16. A table colour equal to the target is
// still taken alone.
bool mixRanks(const uint8_t* colors, int32_t count, const uint8_t* target, int size,
              int32_t* byRank, const int32_t* pool = nullptr, int poolCount = 0);

#endif
