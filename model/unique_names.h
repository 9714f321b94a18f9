#ifndef PATCHWERK_MODEL_UNIQUE_NAMES_H
#define PATCHWERK_MODEL_UNIQUE_NAMES_H
// The paste rule for pattern names: a name that a collection holds already
// gets "_1", "_2", ... in place of the numbering at its end, and stays within
// 31 characters. Names are PStrings compared bytewise.
#include <cstdint>

#include "model/records.h"

bool nameTaken(const PatternRecord* records, int32_t count, const uint8_t* name);
void makeUniqueName(const PatternRecord* records, int32_t count, uint8_t* name);

#endif
