#ifndef PATCHWERK_COLLECTIONS_COLLECTION_LISTER_H
#define PATCHWERK_COLLECTIONS_COLLECTION_LISTER_H
// The one listing of a folder's collections, for the host's `list` and the
// tool's `show`: one line per collection in name order, its name as the
// commands take it and its pattern count ("Sammlung  (3)"); with
// `withPatterns` one line per pattern under it in the dialog's order: two
// spaces, the name, a tab and the size ("  Karo\t3x3"). A note in brackets
// where the dialog would say something. Names in UTF-8, control characters
// shown as "?". Reads only: it writes nothing, not even a lock.
#include <string>

std::string collectionListing(const char* folder, bool withPatterns);

// A Windows-1252 text as UTF-8 for a terminal, control characters as "?".
std::string shownText(const char* text, int length);

#endif
