#include "gimp/fill_drawable.h"

#include <libgimp/gimp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The fill goes through libgimp's tiles rather than a GeglBuffer: a plug-in
// that opens a GeglBuffer must start GEGL first, which costs more than the
// whole fill of a large photo (0.4 s here), and a shadow tile that the fill
// covers wholly is made here without being fetched from GIMP first. Without
// gimp_plugin_enable_precision GIMP hands out 8-bit tiles in the drawable's
// own layout (grey, grey and alpha, RGB, RGBA) and converts them back for
// images of higher precision, so the bytes are those of the plug-in's fill.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {
// The tile's rows as they lie from the area's first column on, in the
// drawable's layout: the plug-in's one plane for grey, three or four (red,
// green, blue, 255) for RGB; grey with alpha gets the grey byte and 255.
struct TileRows {
  int32_t n = 0;
  int32_t bpp = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> bytes;  // n rows of the area's width
  const uint8_t* row(int32_t phase) const { return bytes.data() + phase * rowBytes; }
};

TileRows tileRows(const PatternRecord& pattern, int32_t n, int32_t bpp, gint width,
                  int32_t columnPhase) {
  TileRows rows;
  rows.n = n;
  rows.bpp = bpp;
  rows.rowBytes = static_cast<size_t>(width) * bpp;
  rows.bytes.resize(rows.rowBytes * n);
  const int16_t planes = bpp == 2 ? 1 : static_cast<int16_t>(bpp);
  fillStripAt(pattern, planes, rows.bytes.data(), static_cast<int32_t>(rows.rowBytes), n, width, 0,
              columnPhase);
  if (bpp == 2) {
    // Spread each row's grey bytes out to grey and alpha, from the end on.
    for (int32_t k = 0; k < n; ++k) {
      uint8_t* row = rows.bytes.data() + k * rows.rowBytes;
      for (gint i = width - 1; i >= 0; --i) {
        row[2 * i + 1] = 255;
        row[2 * i] = row[i];
      }
    }
  }
  return rows;
}

// Writes the part of the area [x, x + width) x [y, y + height) that lies in
// the shadow tile whose top-left pixel is (tileLeft, tileTop).
void fillTile(GimpDrawable* legacy, gint tileLeft, gint tileTop, gint x, gint y, gint width,
              gint height, const TileRows& rows, int32_t firstRowPhase) {
  GimpTile* tile = gimp_drawable_get_tile2(legacy, TRUE, tileLeft, tileTop);
  const gint left = std::max(x, tileLeft),
             right = std::min<gint>(x + width, tileLeft + tile->ewidth);
  const gint top = std::max(y, tileTop),
             bottom = std::min<gint>(y + height, tileTop + tile->eheight);
  const bool whole = left == tileLeft && top == tileTop &&
                     right == tileLeft + static_cast<gint>(tile->ewidth) &&
                     bottom == tileTop + static_cast<gint>(tile->eheight);
  // A tile the area covers wholly need not be fetched: every byte is written.
  if (whole) {
    gimp_tile_ref_zero(tile);
  } else {
    gimp_tile_ref(tile);
  }
  const size_t tileRowBytes = static_cast<size_t>(tile->ewidth) * rows.bpp;
  const size_t length = static_cast<size_t>(right - left) * rows.bpp;
  for (gint row = top; row < bottom; ++row) {
    const int32_t phase = (firstRowPhase + (row - y)) % rows.n;
    std::memcpy(tile->data + (row - tileTop) * tileRowBytes + (left - tileLeft) * rows.bpp,
                rows.row(phase) + static_cast<size_t>(left - x) * rows.bpp, length);
  }
  gimp_tile_flush(tile);
  gimp_tile_unref(tile, TRUE);
}
}  // namespace

bool fillDrawable(int drawable, const PatternRecord& pattern, std::string& error,
                  FillAnchor anchor) {
  if (gimp_drawable_is_indexed(drawable)) {
    error =
        "Patchwerk füllt RGB- und Graustufenbilder. Ein indiziertes Bild bitte zuerst "
        "umwandeln (Bild › Modus › RGB).";
    return false;
  }
  gint x = 0, y = 0, width = 0, height = 0;
  // Nothing of the drawable is selected: there is nothing to fill.
  if (!gimp_drawable_mask_intersect(drawable, &x, &y, &width, &height)) return true;

  gint offsetX = 0, offsetY = 0;
  gimp_drawable_offsets(drawable, &offsetX, &offsetY);
  const int32_t left = offsetX + x, top = offsetY + y;  // in the image
  const int32_t n = std::clamp(pattern.size, kMinPatternSize, kMaxPatternSize);
  GimpDrawable* legacy = gimp_drawable_get(drawable);
  const TileRows rows = tileRows(pattern, n, static_cast<int32_t>(legacy->bpp), width,
                                 tilePhase(left, left, n, anchor));
  const int32_t firstRowPhase = tilePhase(top, top, n, anchor);

  // Tile by tile, each sent to GIMP at once: the plug-in keeps none.
  gimp_tile_cache_ntiles(0);
  gimp_progress_init("Patchwerk füllt …");
  const gint tileWidth = static_cast<gint>(gimp_tile_width());
  const gint tileHeight = static_cast<gint>(gimp_tile_height());
  for (gint tileY = y / tileHeight * tileHeight; tileY < y + height; tileY += tileHeight) {
    for (gint tileX = x / tileWidth * tileWidth; tileX < x + width; tileX += tileWidth)
      fillTile(legacy, tileX, tileY, x, y, width, height, rows, firstRowPhase);
    gimp_progress_update(static_cast<double>(std::min(tileY + tileHeight, y + height) - y) /
                         height);
  }
  gimp_drawable_detach(legacy);
  gimp_drawable_merge_shadow(drawable, TRUE);
  gimp_drawable_update(drawable, x, y, width, height);
  gimp_progress_end();
  return true;
}
