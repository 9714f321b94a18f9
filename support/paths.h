#ifndef PATCHWERK_SUPPORT_PATHS_H
#define PATCHWERK_SUPPORT_PATHS_H
// The separator of the platform's paths: the plug-in forms its paths as
// "%s\%s" on Windows; the native build (tests, fuzzing) uses "/".
//
// Paths are UTF-8 on every platform: on Windows the file operations turn
// them into wide characters, and on Linux file names are UTF-8, as Wine
// makes them for the plug-in. Collection names are Windows-1252, as the
// collection file has them, and are converted where they meet a path, so
// that the plug-in, the host and the tool name every collection alike.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#define PATH_SEP_STR "\\"
constexpr bool kPathsAreUtf8 = true;
#else
constexpr char kPathSeparator = '/';
#define PATH_SEP_STR "/"
constexpr bool kPathsAreUtf8 = true;
#endif

// Windows-1252 text as UTF-8, and back; false when it does not fit into
// capacity, or (back) when the text is no UTF-8 or holds a character that
// Windows-1252 lacks.
bool cp1252ToUtf8(const char* text, char* out, int capacity);
bool utf8ToCp1252(const char* text, char* out, int capacity);

// A name (Windows-1252) in the path encoding, and a name found in a folder
// back in Windows-1252.
bool nameToPath(const char* name, char* out, int capacity);
bool nameFromPath(const char* name, char* out, int capacity);
// A path as a text of the messages (Windows-1252): a character that
// Windows-1252 lacks shows as "?"; cut to fit capacity. utf8ToText does it
// for UTF-8 whatever the platform.
void pathToText(const char* path, char* out, int capacity);
void utf8ToText(const char* text, char* out, int capacity);

#endif
