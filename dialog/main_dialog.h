#ifndef PATCHWERK_DIALOG_MAIN_DIALOG_H
#define PATCHWERK_DIALOG_MAIN_DIALOG_H
// The main dialog "DITHERPARAM": its exported procedure and the launch from
// the start selector; below them, what its commands and input share with it.
#include <windows.h>

struct EditorState;
struct InstanceBlock;
struct ParameterBlock;

extern "C" INT_PTR CALLBACK MainDialogFilterProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// Registers the dialog's button class (no class cursor) and runs the dialog
// modally, owned by the host's window; the dialog reports through
// instance->result and the ParameterBlock's chosenPattern.
void runMainDialog(InstanceBlock* instance);

//--- for dialog_commands.cpp and dialog_input.cpp -----------------------------------

// The blocks of the running dialog.
extern InstanceBlock* runInstance;
extern ParameterBlock* runParameters;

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
