#ifndef PATCHWERK_SUPPORT_PATHS_H
#define PATCHWERK_SUPPORT_PATHS_H
// The separator of the platform's paths: the plug-in forms its paths as
// "%s\%s" on Windows; the native build (tests, fuzzing) uses "/".
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#define PATH_SEP_STR "\\"
#else
constexpr char kPathSeparator = '/';
#define PATH_SEP_STR "/"
#endif

#endif
