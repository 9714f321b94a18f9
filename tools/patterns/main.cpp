// patchwerk-patterns: the collections of a plug-in folder on the command
// line, natively, from the same core as the plug-in. The launcher runs it as
// ./patchwerk show | export | import. Exit status: 0 done, 2 usage, 3 a file
// problem.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/patterns/built_check.h"
#include "tools/patterns/commands.h"
#include "tools/patterns/tool_run.h"

namespace {
const char kUsage[] =
    "usage:\n"
    "  patchwerk [--plugin-dir DIR] show [COLLECTION]\n"
    "  patchwerk [--plugin-dir DIR] export COLLECTION DIR [--scale K]\n"
    "  patchwerk [--plugin-dir DIR] import COLLECTION FILE... [--palette FILE] [--scale K]\n"
    "                               [--create]\n"
    "  patchwerk [--plugin-dir DIR] new NAME | rename OLD NEW | delete NAME\n"
    "\n"
    "show     the collections and their pattern counts, or every pattern of\n"
    "         COLLECTION: its name, its size and the colour of each cell\n"
    "export   every pattern of COLLECTION into DIR as NAME.png (NxN pixels,\n"
    "         K times enlarged with --scale K, 1..64) and NAME.pat (a GIMP pattern)\n"
    "import   PNG, BMP or GIMP pattern (.pat) tiles of 2x2 to 8x8 pixels (K times\n"
    "         that with --scale K, as export writes them) into COLLECTION, each pixel\n"
    "         the nearest colour of the web palette or of the colour table FILE\n"
    "         (.act .gpl .pal .hex .txt .png .bmp); named after the files;\n"
    "         --create makes COLLECTION first when there is none\n"
    "new      a collection without patterns; rename and delete one. Names pass the\n"
    "         dialog's checks (no / : * ? \" < > | and the like, not empty, not taken)\n"
    "\n"
    "The plug-in folder is ${XDG_DATA_HOME:-$HOME/.local/share}/patchwerk unless\n"
    "--plugin-dir names another; its collections are in \"Patchwerk -Sammlungen\".\n"
    "Exit status: 0 done, 2 usage error, 3 a file problem.\n";

// One line, as the launcher's own usage errors are.
int usageError(const std::string& message) {
  const char* launcher = std::getenv("PATCHWERK_LAUNCHER");
  std::fprintf(stderr, "patchwerk: %s (see %s --help)\n", message.c_str(),
               launcher && *launcher ? launcher : "patchwerk-patterns");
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
  if (builtBeforeItsSources()) return rebuildThroughTheLauncher(argv);
  std::string pluginDir = defaultPluginDir();
  std::string scaleText, palette;
  bool hasScale = false, hasPalette = false, create = false;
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
    } else if (a == "--create") {
      create = true;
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
  if (command != "export" && command != "import" && hasScale)
    return usageError("--scale belongs to export and import");
  if (command != "import" && hasPalette) return usageError("--palette belongs to import");
  if (command != "import" && create) return usageError("--create belongs to import");
  int scale = 1;
  if (command == "show") {
    if (words.size() > 2) return usageError("show takes at most one COLLECTION");
    return showCommand(pluginDir, words.size() == 2 ? &words[1] : nullptr);
  }
  if (hasScale && !parseScale(scaleText, scale))
    return usageError("--scale needs a whole number from 1 to 64, not " + scaleText);
  if (command == "export") {
    if (words.size() != 3) return usageError("export needs COLLECTION and DIR");
    if (words[2] == "-")
      return usageError("export writes two files a pattern into the folder DIR, not into -");
    return exportCommand(pluginDir, words[1], words[2], scale);
  }
  if (command == "import") {
    if (words.size() < 3) return usageError("import needs COLLECTION and at least one FILE");
    return importCommand(pluginDir, words[1],
                         std::vector<std::string>(words.begin() + 2, words.end()),
                         hasPalette ? &palette : nullptr, scale, create);
  }
  if (command == "new" || command == "delete") {
    if (words.size() != 2) return usageError(command + " needs one NAME");
    return command == "new" ? newCommand(pluginDir, words[1]) : deleteCommand(pluginDir, words[1]);
  }
  if (command == "rename") {
    if (words.size() != 3) return usageError("rename needs OLD and NEW");
    return renameCommand(pluginDir, words[1], words[2]);
  }
  return usageError("unknown command " + command);
}
