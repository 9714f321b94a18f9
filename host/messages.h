#ifndef PATCHWERK_HOST_MESSAGES_H
#define PATCHWERK_HOST_MESSAGES_H
// What the host says, in the user's terms: result codes in words with the
// code after them, and paths spelt as the user gave them. A launcher that
// hands the host translated paths (a Linux path as Z:\...) names the user's
// spelling with --display-path TRANSLATED|SHOWN; every message printed
// through here shows SHOWN wherever it would show TRANSLATED.
#include <cstdint>
#include <string>
#include <vector>

struct DisplayPath {
  std::string given;  // the path as the host got it
  std::string shown;  // the user's own spelling
};

// Parses "TRANSLATED|SHOWN" (a Windows path holds no '|'). False when either
// side is empty or there is no '|'.
bool parseDisplayPath(const std::string& value, DisplayPath& path);

// The pairs that the messages use from now on.
void setDisplayPaths(const std::vector<DisplayPath>& paths);
// text with every given path replaced by its shown spelling, longest first.
std::string inUserTerms(const std::string& text);

// "patchwerk-host: MESSAGE" on stderr, paths as the user gave them.
void printError(const std::string& message);

// What the run knew when the plug-in gave a nonzero result.
struct ResultContext {
  bool dialogShown = false;      // the run's dialog was opened (run, not repeat)
  bool stopAsked = false;        // testAbort said stop (--stop-after)
  bool failedOnRequest = false;  // the code is the one --fail-fetch asked for
};
// The result in words with the code after them: "cancelled in the dialog (-128)".
std::string resultInWords(int16_t result, const ResultContext& context);

#endif
