#ifndef PATCHWERK_GIMP_FILL_DRAWABLE_H
#define PATCHWERK_GIMP_FILL_DRAWABLE_H
// The fill inside GIMP: the selection's part of a drawable (all of it
// without a selection) gets the pattern, the tile anchored at the corner of
// the selection's bounding box, as the plug-in anchors it at the filter
// area's corner. The pixels go into the shadow buffer, which GIMP merges
// through the selection mask, so a feathered or partial selection is
// honoured as GIMP's own fills honour it; the merge is one undo step.
#include <string>

#include "patterns/pattern_record.h"
#include "shell/fill.h"

// RGB, RGBA, grey and grey with alpha; false with a message for an indexed
// drawable, which is left as it is. With FillAnchor::image the tile starts
// at the image's corner instead, the layer's offsets counted.
bool fillDrawable(int drawable, const PatternRecord& pattern, std::string& error,
                  FillAnchor anchor = FillAnchor::area);

#endif
