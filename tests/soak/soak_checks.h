#ifndef PATCHWERK_TESTS_SOAK_SOAK_CHECKS_H
#define PATCHWERK_TESTS_SOAK_SOAK_CHECKS_H
// Compares what the dialog shows and what the folder holds with the soak's
// model. Each check returns an empty text when all agree, otherwise what
// differs first, in words.
#include <windows.h>

#include <string>

#include "tests/soak/soak_model.h"

// The dialog's outer rectangle expanded (as it opened) and collapsed (as it
// was at the first collapse, which the later ones must repeat).
struct WindowPlaces {
  RECT expanded = {0, 0, 0, 0};
  RECT collapsed = {0, 0, 0, 0};
  bool collapsedKnown = false;
};

// The pattern list (texts, order, selection, caret), both drop-downs, the
// size radios and the window's size; with `screen` also the grid's cells and
// the palette's selection frame from a screenshot.
std::string checkDialog(HWND dialog, const Model& m, WindowPlaces& places, bool screen);

// The collections folder holds exactly one file per collection of the
// model, and each reads back to the patterns the model saved into it.
std::string checkCollectionFiles(const std::string& collectionsFolder, const Model& m);

// The preferences file names the collection the model remembers.
std::string checkPreferences(const std::string& pluginFolder, const Model& m);

// The filled image is the pattern tiled from its top-left corner.
std::string checkFill(const std::string& imagePath, const Pattern& chosen);

std::string describeNames(const std::vector<std::string>& names);

#endif
