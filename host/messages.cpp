/*
 * Puts result codes into words and swaps translated paths for the user's spelling before text is
 * printed. The path pairs live in one list shared by the whole process: setDisplayPaths replaces
 * and sorts it, and inUserTerms reads it, as does printError through it. Until the list is set,
 * text passes through unchanged. resultInWords does not touch the list; it depends only on the
 * code and the context it is given.
 */
#include "host/messages.h"

#include <algorithm>
#include <cstdio>

#include "host/host_services.h"
#include "support/results.h"

namespace {

// Kept longest given path first; inUserTerms relies on that order to stop at its first match.
std::vector<DisplayPath> displayPaths;

const char* resultWords(int16_t result, const ResultContext& c) {
  // Tested before the code, because --fail-fetch may ask for any nonzero 16-bit code: a requested
  // -128 would otherwise read as a cancel by the user.
  if (c.failedOnRequest) return "fetchAreas failed as --fail-fetch asked";
  switch (result) {
    case RESULT_CANCELLED:
      // A stop request wins over the dialog, since a run that opened its dialog can still be
      // stopped later with the same code.
      if (c.stopAsked) return "stopped as --stop-after asked";
      return c.dialogShown ? "cancelled in the dialog" : "cancelled";
    case RESULT_NO_PATTERN:
      return c.dialogShown ? "no pattern to fill with: the collection is empty"
                           : "no pattern chosen yet: use run first";
    case kAreaOutside:
      return "the area reaches outside the image";
    case kAreaEmpty:
      return "the area is empty";
    case kBadRequest:
      return "the plug-in asked for a colour in a malformed request";
    case RESULT_OUT_OF_MEMORY:
      return "out of memory";
    case RESULT_FILE_ERROR:
      return "a file could not be opened, created or written";
    case RESULT_READ_SHORT:
      return "a file was shorter than it should be";
    case RESULT_BAD_SELECTOR:
      return "the plug-in does not handle this phase";
    default:
      return "the plug-in reported a failure";
  }
}

}  // namespace

bool parseDisplayPath(const std::string& value, DisplayPath& path) {
  // The first bar splits the value, so "a|b|c" gives "a" and "b|c". On false, path is left as it
  // was.
  const size_t bar = value.find('|');
  if (bar == std::string::npos || bar == 0 || bar + 1 == value.size()) return false;
  path.given = value.substr(0, bar);
  path.shown = value.substr(bar + 1);
  return true;
}

void setDisplayPaths(const std::vector<DisplayPath>& paths) {
  displayPaths = paths;
  // Longest first, so that a path is not replaced inside a longer one.
  std::stable_sort(
      displayPaths.begin(), displayPaths.end(),
      [](const DisplayPath& a, const DisplayPath& b) { return a.given.size() > b.given.size(); });
}

// Walks the text once from left to right and never looks again at what it has put out, so a shown
// spelling that contains a given path is not replaced twice. A given path must not be empty: it
// would match everywhere without moving at forward. parseDisplayPath refuses such pairs.
std::string inUserTerms(const std::string& text) {
  if (displayPaths.empty()) return text;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const DisplayPath* hit = nullptr;
    for (const DisplayPath& p : displayPaths)
      if (text.compare(at, p.given.size(), p.given) == 0) {
        hit = &p;
        break;
      }
    if (hit) {
      out += hit->shown;
      at += hit->given.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

void printError(const std::string& message) {
  std::fprintf(stderr, "patchwerk-host: %s\n", inUserTerms(message).c_str());
  std::fflush(stderr);
}

std::string resultInWords(int16_t result, const ResultContext& context) {
  return std::string(resultWords(result, context)) + " (" + std::to_string(result) + ")";
}
