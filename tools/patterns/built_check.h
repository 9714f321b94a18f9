#ifndef PATCHWERK_TOOLS_PATTERNS_BUILT_CHECK_H
#define PATCHWERK_TOOLS_PATTERNS_BUILT_CHECK_H
// Whether the tool is older than its sources, for the launcher: it names the
// stamp of the tool's last build (PATCHWERK_BUILT_STAMP, written when that
// build began) and the source folders and files (PATCHWERK_SOURCES, separated
// by ':') in the environment. A tool that finds an entry newer than the
// stamp ends at once, before it has read or written anything, and is
// built and run again (below). One walk of the
// tree in this process costs far less than a process that walks it, so the
// launcher's native commands cost little more than the tool alone. Without
// the two variables nothing is checked.
constexpr int kExitStale = 75;

bool builtBeforeItsSources();

// The walk itself: whether an entry of `sources` (folders and files separated
// by ':', symbolic links not followed) is newer than the file stampPath, or
// there is no such file. The standby's client (tools/standby) checks the
// host's build with it.
bool newerThanStamp(const char* stampPath, const char* sources);

// The launcher starts the tool in the place of its own process. A stale tool
// therefore hands the same arguments back to the launcher that
// PATCHWERK_REBUILD names, with PATCHWERK_TOOL_STALE set, which builds it and
// starts it again; without that variable, or when the launcher cannot be
// started, it ends with kExitStale.
int rebuildThroughTheLauncher(char** argv);

#endif
