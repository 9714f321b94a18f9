#ifndef PATCHWERK_GIMP_PATTERN_SOURCE_H
#define PATCHWERK_GIMP_PATTERN_SOURCE_H
// The GIMP plug-in's one way to the user's collections: the plug-in folder
// of the launcher (${XDG_DATA_HOME:-$HOME/.local/share}/patchwerk), read
// and added to through the store (model/collection_store.h), so that a
// pattern made here goes in under the folder's one lock, added to what the
// file holds at that moment. Names are UTF-8, as GIMP's; the collections
// keep them in Windows-1252.
#include <cstdint>
#include <string>
#include <vector>

#include "patterns/pattern_record.h"

struct PatternSource {
  std::string pluginDir;
};

PatternSource defaultPatternSource();

// The collections of the folder, sorted; when there is none, the default
// collection ("Sammlung") is made first, as the plug-in's dialog does.
std::vector<std::string> listCollections(const PatternSource& source);

// The patterns of a collection in the dialog's order; false with a message
// naming the collection when it does not exist or cannot be read.
bool readPatterns(const PatternSource& source, const std::string& collection,
                  std::vector<PatternRecord>& patterns, std::string& error);

// The pattern of that name (the first, as the dialog's list shows them);
// false with a message naming what does not exist.
bool findPattern(const PatternSource& source, const std::string& collection,
                 const std::string& pattern, PatternRecord& found, std::string& error);

// The mixed generator: adds a pattern of `size` (2..8) whose cells mix web
// colours to look like rgb, named "Füllen mit N" (or by the paste rule when
// another program took that name meanwhile); name receives its name.
bool addMixedPattern(const PatternSource& source, const std::string& collection,
                     const uint8_t rgb[3], int size, std::string& name, std::string& error);

// The name of a record, UTF-8.
std::string recordName(const PatternRecord& record);

#endif
