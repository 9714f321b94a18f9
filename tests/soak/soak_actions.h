#ifndef PATCHWERK_TESTS_SOAK_SOAK_ACTIONS_H
#define PATCHWERK_TESTS_SOAK_SOAK_ACTIONS_H
// The user actions of the soak: each is done with real input through the
// dialog driver, waits until the dialog is idle, and updates the model as
// the action should change the dialog. A driver that runs out of time, or a
// window that opens or stays away unlike expected, throws SoakFailure.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/soak/soak_checks.h"
#include "tests/soak/soak_model.h"
#include "tests/soak/soak_random.h"

struct SoakFailure {
  std::string what;
};

// A colour-table file prepared in the plug-in folder, and what it reads as.
struct ColourFile {
  std::string path;
  ColourTable table;
  int held = 0;  // colours in the file; above 255 a note says that 255 came
};

struct SoakRun {
  HWND dialog;
  Model& model;
  SoakRng& rng;
  const std::vector<ColourFile>& colourFiles;
  std::string description;  // of the action under way, for the log
};

// Chooses one action by weights that depend on the state (a collapsed
// dialog shows no grid, an empty list has no item to click) and does it.
void performRandomAction(SoakRun& run);

// Loads a colour table through the open-file dialog: the first run does
// it first, so that what the system keeps of that dialog for the rest of
// the process is made before the handles are first counted.
void performColourTableLoad(SoakRun& run);

// Leaves with "&Füllen" (button or Alt+F) or "Abbrechen" (button, Alt+C or
// Ctrl+Alt+C, the question answered at random). True for "&Füllen".
bool closeDialog(SoakRun& run);

// After a failure: answers every box and name dialog, then cancels without saving.
void rescueDialog(HWND dialog);

#endif
