#include "gimp/fill_drawable.h"

#include <libgimp/gimp.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// What the fill writes: one plane (the red byte) for grey, three or four
// (red, green, blue, 255) for RGB, as the plug-in writes grey and RGB images.
// The format carries the drawable's colour space, so the bytes go in as they
// are; GEGL adds an opaque alpha where the drawable has one and the format
// none.
const Babl* fillFormat(int drawable, int16_t& planes) {
  const Babl* space = gimp_drawable_get_format(drawable);
  const bool alpha = gimp_drawable_has_alpha(drawable);
  if (gimp_drawable_is_gray(drawable)) {
    planes = 1;
    return babl_format_with_space("Y' u8", space);
  }
  planes = alpha ? 4 : 3;
  return babl_format_with_space(alpha ? "R'G'B'A u8" : "R'G'B' u8", space);
}

// Rows per block: a whole number of tiles high, so that every block but the
// last holds the same rows and is built once, and about 4 MB big.
int32_t blockRows(int32_t n, int64_t rowBytes) {
  const int64_t budget = int64_t{4} << 20;
  const int64_t tiles = std::max<int64_t>(1, budget / (rowBytes * n));
  return static_cast<int32_t>(std::min<int64_t>(tiles * n, 1 << 20));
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

  int16_t planes = 3;
  const Babl* format = fillFormat(drawable, planes);
  gint offsetX = 0, offsetY = 0;
  gimp_drawable_offsets(drawable, &offsetX, &offsetY);
  const int32_t left = offsetX + x, top = offsetY + y;  // in the image
  const int32_t n = std::clamp(pattern.size, kMinPatternSize, kMaxPatternSize);
  const int64_t rowBytes = int64_t{width} * planes;
  const int32_t rows = std::min(blockRows(n, rowBytes), height);
  std::vector<uint8_t> block(static_cast<size_t>(rowBytes) * rows);
  fillStripAt(pattern, planes, block.data(), static_cast<int32_t>(rowBytes), rows, width,
              tilePhase(top, top, n, anchor), tilePhase(left, left, n, anchor));

  gimp_progress_init("Patchwerk füllt …");
  GeglBuffer* shadow = gimp_drawable_get_shadow_buffer(drawable);
  for (gint blockTop = y; blockTop < y + height; blockTop += rows) {
    const GeglRectangle area = {x, blockTop, width, std::min<gint>(rows, y + height - blockTop)};
    gegl_buffer_set(shadow, &area, 0, format, block.data(), static_cast<gint>(rowBytes));
    gimp_progress_update(static_cast<double>(blockTop + area.height - y) / height);
  }
  g_object_unref(shadow);
  gimp_drawable_merge_shadow(drawable, TRUE);
  gimp_drawable_update(drawable, x, y, width, height);
  gimp_progress_end();
  return true;
}
