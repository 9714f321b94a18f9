#ifndef PATCHWERK_TESTS_SOAK_SOAK_NAMES_H
#define PATCHWERK_TESTS_SOAK_SOAK_NAMES_H
// The naming rules as the user meets them, written out again for the soak's
// model: the order of the pattern list, default and pasted names, and the
// checks of the collection name dialog. All texts are Windows-1252.
#include <string>
#include <vector>

// Bytes compared unsigned with A..Z folded to a..z; the shorter first.
int comparePatternOrder(const std::string& a, const std::string& b);

bool containsName(const std::vector<std::string>& names, const std::string& name);

// "Füllen mit k" for the first free k from 1.
std::string defaultPatternName(const std::vector<std::string>& names);

// The name itself when it is free, otherwise its stem, "_" and the first
// free number; the stem gives way so that the result keeps 31 characters.
std::string pastedPatternName(const std::vector<std::string>& names, const std::string& name);

// Which message the collection name dialog shows for `name`: 26 (forbidden
// character or device name), 27 (empty), 31 (taken), or 0. `renaming` is
// the position of the collection being renamed, or -1.
int collectionNameProblem(const std::vector<std::string>& collections, const std::string& name,
                          int renaming);

// The texts of the message boxes the soak expects, by string id (%s filled).
std::string messageText(int id, const std::string& argument = std::string());

#endif
