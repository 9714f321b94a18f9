// e2e_tests.exe PLUGIN HOST DOCS: the built Patchwerk.qpf, patchwerk-host.exe
// and the folder for screenshots, as Linux or Windows paths.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_support.h"

namespace {
// Wine maps the Linux root to drive Z:.
std::string windowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: e2e_tests PLUGIN HOST DOCS [gtest options]\n");
    return 2;
  }
  builtPlugin = windowsPath(argv[1]);
  hostProgram = windowsPath(argv[2]);
  shotFolder = windowsPath(argv[3]);
  return RUN_ALL_TESTS();
}
