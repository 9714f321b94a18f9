#ifndef PATCHWERK_TESTS_E2E_E2E_SUPPORT_H
#define PATCHWERK_TESTS_E2E_E2E_SUPPORT_H
// What the end-to-end tests share. Each test copies the built plug-in into a
// new, empty plug-in folder (a new user), loads it into this process and runs
// the host's own phase driver on real image files; a second thread steers the
// real dialog through host/steer_driver.h while the host waits in the start
// selector. All of it in one Wine process.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/image_io.h"
#include "host/run.h"
#include "host/steer_driver.h"

// Set by main from the command line (Windows paths).
extern std::string builtPlugin;  // Patchwerk.qpf of the build
extern std::string hostProgram;  // patchwerk-host.exe of the build
extern std::string shotFolder;   // where the screenshots go

std::string newTempFolder(const char* tag);
// The visible top-level windows of this process, for failure messages.
std::string describeWindows();
bool fileExists(const std::string& path);
std::vector<uint8_t> readWholeFile(const std::string& path);

// A plug-in loaded from its own folder, with the host's session around it.
struct PluginCopy {
  std::string folder;  // the plug-in folder (collections and preferences go here)
  HostSession session;
  bool loaded = false;
};
bool loadPluginCopy(PluginCopy& plugin, const char* tag);
void unloadPluginCopy(PluginCopy& plugin);
std::string collectionsFolder(const PluginCopy& plugin);

// One "run IN OUT" with the dialog; `steps` gets the dialog once it is open
// and must close it. A dialog still open afterwards is cancelled and counts as
// a failure. Returns the host's exit status; the plug-in's result goes to
// *result when given.
int runDialog(PluginCopy& plugin, const std::string& in, const std::string& out,
              const std::function<void(HWND)>& steps, const std::vector<std::string>& extra = {});

// An input image of one colour.
std::string writeInputImage(const std::string& folder, int width, int height, uint32_t rgb);
bool readImage(const std::string& path, Image& image);
uint32_t imagePixel(const Image& image, int x, int y);  // 0x00RRGGBB

// One pattern of a collection file as the user sees it.
struct FilePattern {
  std::string name;
  int size;
  int colorIndex[8][8];  // [x][y]
  uint32_t color[8][8];  // 0x00RRGGBB
};
bool readCollectionFile(const std::string& path, std::vector<FilePattern>& patterns);
bool writeCollectionFile(const std::string& path, const std::vector<FilePattern>& patterns);
// A pattern of one palette colour, and a collection folder made by hand.
FilePattern plainPattern(const std::string& name, int size, int index);
void makeCollectionsFolder(const PluginCopy& plugin);

// Expects every pixel of the image to be cell ((x mod n), (y mod n)) of the pattern.
::testing::AssertionResult filledWith(const Image& image, const FilePattern& pattern);

// The web palette's colour `index`.
uint32_t webColor(int index);

// Geometry of the dialog in pixels relative to the controls, as the layout sets it.
int gridPitch(HWND dialog);
POINT gridCellPoint(HWND dialog, int x, int y);  // screen point in the cell's middle
int paletteCellSize(HWND dialog);
POINT paletteCellPoint(HWND dialog, int index);  // screen point in the cell's middle
POINT paletteCellLocal(HWND dialog, int index);  // the same relative to the control

// Counts of live GDI and USER objects of this process. GetGuiResources where
// the platform has it; otherwise by probing the handle tables.
int liveGdiObjects();
int liveUserObjects();

#endif
