#ifndef PATCHWERK_SHELL_PREFERENCES_H
#define PATCHWERK_SHELL_PREFERENCES_H
// The preferences file beside the library, "Patchwerk-Voreinstellungen":
// one line "LastCollection: <name>" naming the collection used last.
#include <cstdint>

#include "support/results.h"

struct FileHandle;

// folder: the plug-in folder. lastCollection: a PString of 256 bytes.
ResultCode readPreferences(const char* folder, uint8_t* lastCollection);
ResultCode writePreferences(const char* folder, const uint8_t* lastCollection);
ResultCode writePreferenceLine(FileHandle* file, const char* key, const uint8_t* value);
// The line parser that readPreferences applies to the whole text, also fuzzed.
void parsePreferences(const char* text, int32_t length, uint8_t* lastCollection);

// The plug-in folder: the library's path without its last component, "."
// when the library is found under neither file name (after the "LOAD" box).
void pluginFolder(char* dest, int capacity);
// The cut of pluginFolder: the path up to its last backslash, which is not
// its first character; a path without such a backslash stays whole.
void cutLastPathComponent(char* path);

#endif
