#ifndef PATCHWERK_VERSION_H
#define PATCHWERK_VERSION_H
// The plug-in's version: the one source for its VERSIONINFO resource
// (version.rc), the release's file name (CMake) and ./patchwerk --version.
#define PATCHWERK_VERSION_MAJOR 1
#define PATCHWERK_VERSION_MINOR 1
#define PATCHWERK_VERSION_TEXT "1.1"
#endif
