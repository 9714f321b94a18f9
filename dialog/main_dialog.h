#ifndef PATCHWERK_DIALOG_MAIN_DIALOG_H
#define PATCHWERK_DIALOG_MAIN_DIALOG_H
// The main dialog "DITHERPARAM": its exported procedure and the launch from
// the start selector; below them, what its commands and input share with it.
#include <windows.h>

#include <cstdint>

struct EditorState;
struct InstanceBlock;
struct ParameterBlock;

extern "C" INT_PTR CALLBACK MainDialogFilterProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// What the dialog takes from its caller, which reads it from the host: the
// dialog itself never sees the host's record.
struct DialogHost {
  HINSTANCE module;            // holds the templates, images and cursors
  HWND owner;                  // the host's window; nullptr for none
  ParameterBlock* parameters;  // nullptr when the host keeps none
  uint8_t color[3];            // the host's colour: red, green, blue
  // The host's colour picker, started at rgb: true with the picked colour in
  // rgb, false (rgb as it was) when cancelled. nullptr: the host has none.
  bool (*pickColor)(int16_t rgb[3]);
};

// Registers the dialog's button class (no class cursor) and runs the dialog
// modally, owned by host.owner; the dialog reports through instance->result
// and the ParameterBlock's chosenPattern.
void runMainDialog(InstanceBlock* instance, const DialogHost& host);

//--- for dialog_commands.cpp and dialog_input.cpp -----------------------------------

// The blocks and the host of the running dialog (runHost.module also for
// the name dialogs).
extern InstanceBlock* runInstance;
extern ParameterBlock* runParameters;
extern DialogHost runHost;

enum ExpandMode { TOGGLE = 1, EXPAND = 2, COLLAPSE = 3 };
void setExpanded(HWND window, EditorState& state, ExpandMode mode);

// "&Füllen" and "Abbrechen". Both stay open when the collection could not be
// saved, after telling the user; closeWithFill then returns false.
bool closeWithFill(HWND window, EditorState& state);
void closeWithCancel(HWND window, EditorState& state);
// Shift+"&Füllen": asks the host's colour picker for the ramp's end colour
// and closes as "&Füllen" does, with the gradient chosen (left to right, or
// top to bottom when vertical); a cancelled pick keeps the dialog open.
void closeWithGradient(HWND window, EditorState& state, bool vertical);
// The pattern swatch's context menu: fills start their tile at the image's
// origin, or at the area's corner. Remembered in the preferences file.
void offerFillAnchor(HWND window, LPARAM screenPoint);

#endif
