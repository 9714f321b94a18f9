#ifndef PATCHWERK_GIMP_FILL_DIALOG_H
#define PATCHWERK_GIMP_FILL_DIALOG_H
// The dialog of an interactive run: the collection drop-down, the pattern
// list with swatches at real size, and the mixed generator, which saves the
// new pattern into the collection. Opens on `values` and leaves the choice
// there; false when it was cancelled or nothing was chosen.
#include "gimp/last_values.h"
#include "gimp/pattern_source.h"

bool runFillDialog(const PatternSource& source, LastValues& values);

#endif
