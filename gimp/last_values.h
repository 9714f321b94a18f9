#ifndef PATCHWERK_GIMP_LAST_VALUES_H
#define PATCHWERK_GIMP_LAST_VALUES_H
// What GIMP keeps of the last run for Repeat and Re-show (gimp_set_data):
// the collection and the pattern chosen, UTF-8, NUL-terminated.
struct LastValues {
  char collection[256];
  char pattern[256];
};

constexpr const char* kFillProcedure = "plug-in-patchwerk-fill";

#endif
