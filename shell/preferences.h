#ifndef PATCHWERK_SHELL_PREFERENCES_H
#define PATCHWERK_SHELL_PREFERENCES_H
// The preferences file beside the library, "Patchwerk-Voreinstellungen":
// one line "LastCollection: <name>" naming the collection used last, and a
// line "FillAnchor: image" when fills start their tile at the image's origin.
// A file without that line means the tile starts at the area's corner, so
// the line is written only for the image's origin.
#include <cstdint>

#include "shell/fill.h"
#include "support/results.h"

// folder: the plug-in folder. lastCollection: a PString of 256 bytes.
// anchor, when given, is set from the file too; both stay as they were when
// the file cannot be read.
ResultCode readPreferences(const char* folder, uint8_t* lastCollection,
                           FillAnchor* anchor = nullptr);
ResultCode writePreferences(const char* folder, const uint8_t* lastCollection,
                            FillAnchor anchor = FillAnchor::area);
// The line parser that readPreferences applies to the whole text, also fuzzed.
void parsePreferences(const char* text, int32_t length, uint8_t* lastCollection,
                      FillAnchor* anchor = nullptr);

// The plug-in folder: the library's path without its last component, "."
// when the library is found under neither file name (after the "LOAD" box).
void pluginFolder(char* dest, int capacity);
// The cut of pluginFolder: the path up to its last backslash, which is not
// its first character; a path without such a backslash stays whole.
void cutLastPathComponent(char* path);

#endif
