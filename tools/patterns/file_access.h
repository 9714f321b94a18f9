#ifndef PATCHWERK_TOOLS_PATTERNS_FILE_ACCESS_H
#define PATCHWERK_TOOLS_PATTERNS_FILE_ACCESS_H
// The tool's output files, written through a temporary file that then
// replaces the target, so that a killed export leaves no cut file and a link
// in the folder is replaced, not followed.
#include <string>

// Writes `bytes` into PATH.PID-N.tmp beside `path` (made exclusively, links
// not followed) and renames it onto `path`. false, the temporary file
// removed and `path` as it was, when anything fails.
bool replaceFile(const std::string& path, const std::string& bytes);

// Removes the temporary files of `replaceFile` in `folder` whose process has
// ended (a killed export's).
void removeLeftovers(const std::string& folder);

#endif
