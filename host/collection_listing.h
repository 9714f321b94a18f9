#ifndef PATCHWERK_HOST_COLLECTION_LISTING_H
#define PATCHWERK_HOST_COLLECTION_LISTING_H
// `list`: the collections of a plug-in's folder with their counts and the
// patterns of each, by the core's one lister (collections/collection_lister.h),
// which reads through the store and writes nothing.
#include <string>

bool describeCollections(const std::string& pluginPath, std::string& text, std::string& error);

#endif
