#ifndef PATCHWERK_HOST_UNIX_PATHS_H
#define PATCHWERK_HOST_UNIX_PATHS_H
// Linux paths on the host's command line. Under Wine, a path that starts
// with '/' is a Linux path, which Wine's drive Z: (the Linux root) holds: the
// host takes it as Z:\... itself, and its messages show it as it was given.
// Relative paths need nothing: Wine starts the host in the Linux folder.
#include <string>

#include "host/options.h"

bool runsUnderWine();

// "/tmp/a b.png" -> "Z:\tmp\a b.png"; other paths stay as they are.
std::string windowsPathOf(const std::string& path);

// Every file of the command line (the images, --plugin, --trace) in its
// Windows form, each with a display path back to the user's spelling.
void takeLinuxPaths(HostOptions& options);

#endif
