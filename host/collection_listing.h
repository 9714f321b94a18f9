#ifndef PATCHWERK_HOST_COLLECTION_LISTING_H
#define PATCHWERK_HOST_COLLECTION_LISTING_H
// `list`: the collections of a plug-in's folder and the patterns of each, in
// the order its dialog shows them, read with the plug-in's own core (the
// folder scan and the collection reader) and written nowhere.
#include <string>

// One line per collection, its name as --collection takes it; under it one
// line per pattern: two spaces, the name as --select takes it, a tab and the
// size ("3x3"). Names in UTF-8. A note in brackets where the dialog would
// say something (a file of a newer version, no collection yet).
bool describeCollections(const std::string& pluginPath, std::string& text, std::string& error);

#endif
