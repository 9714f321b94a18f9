#ifndef PATCHWERK_TESTS_TEMP_FOLDER_H
#define PATCHWERK_TESTS_TEMP_FOLDER_H
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it at the end; and small file helpers around it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/file_bytes.h"

struct TempFolder {
  std::string path;
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/patchwerk-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) path = buffer.data();
  }
  ~TempFolder() { removeAll(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string file(const std::string& name) const { return path + "/" + name; }

  static void removeAll(const std::string& p) {
    struct stat info;
    if (p.empty() || lstat(p.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
      chmod(p.c_str(), 0700);
      if (DIR* dir = opendir(p.c_str())) {
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
          std::string n = e->d_name;
          if (n != "." && n != "..") names.push_back(n);
        }
        closedir(dir);
        for (const auto& n : names) removeAll(p + "/" + n);
      }
      rmdir(p.c_str());
    } else {
      unlink(p.c_str());
    }
  }
};

inline bool fileThere(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

inline bool isLockFileName(const std::string& name) {
  return name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0;
}

// The names of a folder, sorted; without the lock files, which stay once a
// writer has locked the folder.
inline std::vector<std::string> folderNames(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && !isLockFileName(n)) names.push_back(n);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

#endif
