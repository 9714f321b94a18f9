// patchwerk-patterns: the collections of a plug-in folder on the command
// line, natively, from the same core as the plug-in. The launcher runs it as
// ./patchwerk show | export | import. Exit status: 0 done, 2 usage, 3 a file
// problem.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/patterns/commands.h"
#include "tools/patterns/tool_run.h"

namespace {
const char kUsage[] =
    "usage:\n"
    "  patchwerk [--plugin-dir DIR] show [COLLECTION]\n"
    "  patchwerk [--plugin-dir DIR] export COLLECTION DIR [--scale K]\n"
    "  patchwerk [--plugin-dir DIR] import COLLECTION FILE... [--palette FILE]\n"
    "\n"
    "show     the collections and their pattern counts, or every pattern of\n"
    "         COLLECTION: its name, its size and the colour of each cell\n"
    "export   every pattern of COLLECTION into DIR as NAME.png (NxN pixels,\n"
    "         K times enlarged with --scale K, 1..64) and NAME.pat (a GIMP pattern)\n"
    "import   PNG or BMP tiles of 2x2 to 8x8 pixels into COLLECTION, each pixel\n"
    "         the nearest colour of the web palette or of the colour table FILE\n"
    "         (.act .gpl .pal .hex .txt .png .bmp); named after the files\n"
    "\n"
    "The plug-in folder is ${XDG_DATA_HOME:-$HOME/.local/share}/patchwerk unless\n"
    "--plugin-dir names another; its collections are in \"Patchwerk -Sammlungen\".\n"
    "Exit status: 0 done, 2 usage error, 3 a file problem.\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "patchwerk: %s\n%s", message.c_str(), kUsage);
  return EXIT_USAGE;
}

bool parseScale(const std::string& text, int& scale) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  scale = std::stoi(text);
  return scale >= 1 && scale <= 64;
}
}  // namespace

int main(int argc, char** argv) {
  std::string pluginDir = defaultPluginDir();
  std::string scaleText, palette;
  bool hasScale = false, hasPalette = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return EXIT_DONE;
    } else if (a == "--plugin-dir") {
      if (!value(pluginDir)) return usageError("--plugin-dir needs a folder");
    } else if (a.rfind("--plugin-dir=", 0) == 0) {
      pluginDir = a.substr(13);
    } else if (a == "--scale") {
      if (!value(scaleText)) return usageError("--scale needs a number");
      hasScale = true;
    } else if (a == "--palette") {
      if (!value(palette)) return usageError("--palette needs a file");
      hasPalette = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError("unknown option " + a);
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return usageError("no command given");
  const std::string command = words[0];
  if (command != "export" && hasScale) return usageError("--scale belongs to export");
  if (command != "import" && hasPalette) return usageError("--palette belongs to import");
  if (command == "show") {
    if (words.size() > 2) return usageError("show takes at most one COLLECTION");
    return showCommand(pluginDir, words.size() == 2 ? &words[1] : nullptr);
  }
  if (command == "export") {
    int scale = 1;
    if (words.size() != 3) return usageError("export needs COLLECTION and DIR");
    if (hasScale && !parseScale(scaleText, scale))
      return usageError("--scale needs a whole number from 1 to 64, not " + scaleText);
    return exportCommand(pluginDir, words[1], words[2], scale);
  }
  if (command == "import") {
    if (words.size() < 3) return usageError("import needs COLLECTION and at least one FILE");
    return importCommand(pluginDir, words[1],
                         std::vector<std::string>(words.begin() + 2, words.end()),
                         hasPalette ? &palette : nullptr);
  }
  return usageError("unknown command " + command);
}
