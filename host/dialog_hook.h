#ifndef PATCHWERK_HOST_DIALOG_HOOK_H
#define PATCHWERK_HOST_DIALOG_HOOK_H
// The extension point for a driver that steers the plug-in's modal dialogs
// with real input (a second thread, host/steer.cpp). The host calls these
// functions.
//
// A driver
//   - adds its fields to DialogOptions below and parses them in
//     parseDialogOption (the host offers it every option it does not know);
//     each option is a line of host/option_list.inc, which the help shows;
//   - starts its thread in beforeDialog, which the host calls on its own thread
//     just before the selector that shows a dialog: the about selector, and the
//     start selector of the first pair of `run` (the only start that follows a
//     parameters selector); with --accept also before every other selector,
//     as DialogKind::None;
//   - joins it in afterDialog, right after that selector has returned.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct HostOptions;

// Options of the dialog driver; the driver adds its fields here.
struct DialogOptions {
  std::string collection;  // --collection NAME: choose that collection's drop-down item
  std::string select;      // --select NAME: click that pattern's list item
  int size = 0;            // --size N: the size (2..8) of what --mix makes; 0 the radio's
  int resize = 0;          // --resize N: press the size radio of N (2..8); 0 none
  bool generate = false;   // --generate: press "&G"
  bool mix = false;        // --mix: Shift+click on "&G", the mixed pattern
  bool accept = false;     // --accept: then press "&Füllen" (OK in the about box)
  bool gradient = false;   // --gradient R,G,B/R,G,B: Shift+"&Füllen" from one to the other
  uint8_t gradientEnds[2][3] = {};
  bool vertical = false;  // --direction vertical: the gradient top to bottom (Ctrl too)
  int anchor = 0;         // --anchor: 1 area, 2 image (the swatch's menu); 0 as it is
};

// None: a selector that shows no dialog of its own (parameters, prepare,
// finish, a start without the dialog), which a driver may still watch for
// windows that nobody asked for.
enum class DialogKind { About, Main, None };

struct DialogRun {
  DialogKind kind;
  HWND owner;  // the host's owner window (first field of windowInfo); 0 without a display
  const HostOptions* options;
  const char* inputPath;  // of the pair being filled; nullptr for the about box
  const char* outputPath;
  void* driverState;  // the driver's own, nullptr at first
};

// Looks at args[index]. Returns how many arguments it took (the option and its
// value), 0 when the option is not the driver's, or -1 with a message in error.
int parseDialogOption(DialogOptions& options, const std::vector<std::string>& args, size_t index,
                      std::string& error);

// Nonzero: the selector is not called; the host prints error and exits with 3.
int beforeDialog(DialogRun& run, std::string& error);

// Called with the selector's result. Nonzero: the run fails with error
// (exit 3), whatever the plug-in's result.
int afterDialog(DialogRun& run, int16_t result, std::string& error);

#endif
