#ifndef PATCHWERK_HOST_OPTIONS_H
#define PATCHWERK_HOST_OPTIONS_H
// The host's command line:
//
//   patchwerk-host [options] about [--resource]
//   patchwerk-host [options] list
//   patchwerk-host [options] run IN OUT [IN OUT ...]
//   patchwerk-host [options] repeat IN OUT
//
// Options may stand before, between or after the words; "--" ends them.
// Options the host does not know are offered to the dialog driver
// (host/dialog_hook.h) before they count as errors. Strings are UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "host/dialog_hook.h"
#include "host/messages.h"
#include "support/rect16.h"

enum class HostCommand { None, Help, About, List, Run, Repeat };

struct ImagePair {
  std::string input;
  std::string output;
};

struct HostOptions {
  HostCommand command = HostCommand::None;
  std::vector<ImagePair> pairs;
  std::string pluginPath;  // --plugin; empty: Patchwerk.qpf beside the host
  bool hasArea = false;    // --area T,L,B,R (not empty); without it the whole image
  Rect16 area = {0, 0, 0, 0};
  int32_t planes = 0;            // --planes N; 0: from the image
  uint8_t color[3] = {0, 0, 0};  // --color R,G,B: the host colour
  std::string tracePath;         // --trace FILE
  int32_t stopAfter = -1;        // --stop-after N: stop before strip N+1; -1 never
  int32_t failFetchCall = 0;     // --fail-fetch N,CODE: the N-th fetchAreas gives CODE
  int16_t failFetchCode = 0;
  bool time = false;                      // --time
  bool resource = false;                  // about --resource: the descriptive resource, no dialog
  std::vector<DisplayPath> displayPaths;  // --display-path TRANSLATED|SHOWN, any number
  DialogOptions dialog;                   // the dialog driver's own options
};

// The plane counts the host accepts with --planes. Beyond the four that an
// image file holds, the extra planes start at 0 and are dropped on saving.
constexpr int32_t kMaxPlanes = 16;

// Parses the arguments after the program name. On failure returns false with
// a one-line message in error.
bool parseOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);

// The usage text, the driver's options included.
std::string usageText();

// True when the output path ends in an extension the host can write.
bool isWritableImagePath(const std::string& path);

#endif
