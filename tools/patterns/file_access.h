#ifndef PATCHWERK_TOOLS_PATTERNS_FILE_ACCESS_H
#define PATCHWERK_TOOLS_PATTERNS_FILE_ACCESS_H
// The tool's own files: inputs read only when they are regular files and no
// larger than a limit (a FIFO would block, /dev/zero never ends), outputs
// written through a temporary file that then replaces the target, so that a
// killed export leaves no cut file and a link in the folder is replaced, not
// followed.
#include <cstdint>
#include <string>
#include <vector>

// What the plug-in reads of a colour-table file at most; no tile comes near.
constexpr int64_t kMaxInputBytes = 64 << 20;

// false with a message naming `path` as given: no such file, not a regular
// file, larger than `limit`, or a read error.
bool readInputFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes,
                   std::string& error);

// Writes `bytes` into PATH.PID-N.tmp beside `path` (made exclusively, links
// not followed) and renames it onto `path`. false, the temporary file
// removed and `path` as it was, when anything fails.
bool replaceFile(const std::string& path, const std::string& bytes);

// Removes the temporary files of `replaceFile` in `folder` whose process has
// ended (a killed export's).
void removeLeftovers(const std::string& folder);

#endif
