#ifndef PATCHWERK_TESTS_WIN32_REAL_CONTROLS_HARNESS_H
#define PATCHWERK_TESTS_WIN32_REAL_CONTROLS_HARNESS_H
// The scenario harness on real controls: a list box and two drop-down lists
// with the dialog's styles in a hidden window, reached through the Win32
// port; message boxes, name dialogs, the open-file dialog, repaints, posted
// messages and the key state go to the script. The folder is a fresh one
// under the Windows temporary folder.
#include "tests/scenarios/harness.h"
#include "tests/win32/collection_win32_support.h"
#include "tests/win32/real_list_window.h"

struct RealControlsHarness : scenario::Harness {
  RealListWindow window;
  ScriptedWin32Port scripted{window};
  Win32TempFolder temp;
  Port& port() override { return scripted; }
  ModelPort& script() override { return scripted.script; }
  std::string folder() override { return temp.path; }
};

#endif
