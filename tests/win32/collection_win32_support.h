#ifndef PATCHWERK_TESTS_WIN32_COLLECTION_WIN32_SUPPORT_H
#define PATCHWERK_TESTS_WIN32_COLLECTION_WIN32_SUPPORT_H
// A fresh folder under the Windows temporary folder for one test, removed at
// the end with its files and folders (read-only ones included).
#include <windows.h>

#include <string>

inline void removeTree(const std::string& folder) {
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

struct Win32TempFolder {
  std::string path;  // without a backslash at the end
  Win32TempFolder() {
    char base[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, base);
    char name[MAX_PATH] = "";
    GetTempFileNameA(base, "pwk", 0, name);  // a unique name, made as a file
    DeleteFileA(name);
    CreateDirectoryA(name, nullptr);
    path = name;
  }
  ~Win32TempFolder() { removeTree(path); }
  Win32TempFolder(const Win32TempFolder&) = delete;
  Win32TempFolder& operator=(const Win32TempFolder&) = delete;
  std::string file(const std::string& name) const { return path + "\\" + name; }
};

#endif
