// soak [--plugin PATH] ACTIONS SEED [RUNS]
//
// A long random soak of the real dialog: the plug-in is loaded into this
// process from a new plug-in folder, the host's phase driver opens its
// dialog RUNS times (default 50), and a second thread does ACTIONS seeded
// random user actions in all, a share per run, through real input only.
// After every action the dialog's controls and the collection files are
// compared with the soak's model; after every run the filled image and the
// preferences too; the GDI and USER objects of the process must stay flat
// from the first run to the last. Exit status 0 when all held, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/run.h"
#include "tests/e2e/e2e_support.h"
#include "tests/soak/soak_actions.h"
#include "tests/soak/soak_checks.h"
#include "tests/soak/soak_model.h"
#include "tests/soak/soak_random.h"
#include "ui/control_ids.h"

namespace {

// What a run may leave behind in GDI and USER objects: none. The slack
// takes the caches the system fills at its own pace (the open-file dialog's
// icons), not a handle per run.
constexpr int kHandleSlack = 6;

std::string windowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string besideThisProgram(const char* name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A folder and what it holds (the plug-in folder: files and the
// collections folder), once the soak is done with it.
void removeFolder(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeFolder(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

//--- the plug-in folder the soak starts from ---------------------------------------

Pattern randomPattern(SoakRng& rng, const std::string& name) {
  const ColourTable web = webPalette();
  Pattern p;
  p.name = name;
  p.size = 2 + pick(rng, 7);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const int index = chance(rng, 0.1) ? -1 : pick(rng, 256);
      p.cells.index[x][y] = index;
      p.cells.rgb[x][y] = index < 0 ? 0 : web.colors[index];
    }
  return p;
}

FilePattern asFilePattern(const Pattern& p) {
  FilePattern f = {};
  f.name = p.name;
  f.size = p.size;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      f.colorIndex[x][y] = p.cells.index[x][y];
      f.color[x][y] = p.cells.rgb[x][y];
    }
  return f;
}

// Three collections (one of them empty) with random patterns, in name order
// as a reader would sort them anyway.
bool makeCollections(const PluginCopy& plugin, SoakRng& rng, Model& m) {
  makeCollectionsFolder(plugin);
  const struct {
    const char* name;
    int patterns;
  } made[] = {{"Sammlung", 3}, {"Beispiele", 6}, {"Leer", 0}};
  for (const auto& c : made) {
    std::vector<Pattern> patterns;
    std::vector<FilePattern> records;
    while (static_cast<int>(patterns.size()) < c.patterns) {
      const std::string name = randomPatternName(rng, 1, 20);
      bool taken = false;
      for (const Pattern& p : patterns) taken = taken || p.name == name;
      if (taken) continue;
      patterns.push_back(randomPattern(rng, name));
      records.push_back(asFilePattern(patterns.back()));
    }
    if (!writeCollectionFile(collectionsFolder(plugin) + "\\" + c.name + ".col", records))
      return false;
    m.disk[c.name] = patterns;
  }
  return true;
}

// Colour-table files of 256, 33 (100 bytes), 16, 1 and 0 colours; a
// table reads at most 255 colours (a note says so) and no incomplete one.
bool makeColourFiles(const PluginCopy& plugin, SoakRng& rng, std::vector<ColourFile>& files) {
  const struct {
    const char* name;
    int bytes;
  } made[] = {{"Bunt", 768}, {"Klein", 100}, {"Grau", 48}, {"Eins", 3}, {"Leer", 2}};
  for (const auto& f : made) {
    std::vector<uint8_t> bytes;
    ColourFile file;
    file.path = plugin.folder + "\\" + f.name + ".act";
    file.table.name = f.name;
    for (int i = 0; i + 2 < f.bytes; i += 3) {
      // The grey table repeats its colours, so that equal colours meet.
      const uint32_t c =
          f.bytes == 48 ? 0x111111u * static_cast<uint32_t>(i / 6) : randomColour(rng);
      bytes.push_back(static_cast<uint8_t>(c >> 16));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
      bytes.push_back(static_cast<uint8_t>(c));
      if (file.table.colors.size() < 255) file.table.colors.push_back(c);
      ++file.held;
    }
    while (static_cast<int>(bytes.size()) < f.bytes) bytes.push_back(static_cast<uint8_t>(rng()));
    if (!writeBytes(file.path, bytes)) return false;
    files.push_back(file);
  }
  return true;
}

//--- one run ------------------------------------------------------------------------------

uint32_t randomTarget(SoakRng& rng) {
  if (chance(rng, 0.4)) return webPalette().colors[pick(rng, 216)];
  return randomColour(rng);
}

std::vector<std::string> shownCollections(HWND dialog) {
  std::vector<std::string> items = readCombo(dialog, IDC_COLLECTION_COMBO).items;
  items.resize(items.size() >= 4 ? items.size() - 4 : 0);
  return items;
}

struct Soak {
  PluginCopy plugin;
  Model model;
  SoakRng rng;
  std::vector<ColourFile> colourFiles;
  WindowPlaces places;
  std::string input;
  long actionsDone = 0;
  unsigned seed = 0;
};

void report(const Soak& soak, int run, const std::string& what) {
  std::printf("FAILED: seed %u, run %d, action %ld: %s\n", soak.seed, run + 1, soak.actionsDone,
              what.c_str());
  std::fflush(stdout);
}

// Opens the dialog, does `share` actions, closes it; checks what it left.
// Returns an empty text, or what went wrong.
std::string soakRun(Soak& soak, int run, int share) {
  Model& m = soak.model;
  const uint32_t target = randomTarget(soak.rng);
  const std::string out = soak.plugin.folder + "\\out.png";
  DeleteFileA(out.c_str());
  std::string failure;
  bool filled = false;
  char color[32];
  std::snprintf(color, sizeof color, "%u,%u,%u", (target >> 16) & 0xFF, (target >> 8) & 0xFF,
                target & 0xFF);
  const int status = runDialog(
      soak.plugin, soak.input, out,
      [&](HWND dialog) {
        SoakRun s{dialog, m, soak.rng, soak.colourFiles, "opening"};
        try {
          if (run == 0) soak.places.expanded = windowRect(dialog);
          const std::vector<std::string> shown = shownCollections(dialog);
          std::vector<std::string> known;
          for (const auto& entry : m.disk) known.push_back(entry.first);
          std::vector<std::string> sortedShown = shown;
          std::sort(sortedShown.begin(), sortedShown.end());
          if (sortedShown != known)
            throw SoakFailure{"the drop-down lists " + describeNames(shown) +
                              ", the folder holds " + describeNames(known)};
          openDialog(m, shown, target);
          std::string problem = checkDialog(dialog, m, soak.places, true);
          for (int k = 0; problem.empty() && k < share; ++k) {
            ++soak.actionsDone;
            std::printf("run %d action %ld: ", run + 1, soak.actionsDone);
            std::fflush(stdout);
            if (run == 0 && k == 0 && m.expanded)
              performColourTableLoad(s);
            else
              performRandomAction(s);
            std::printf("%s%s\n", s.description.c_str(), m.savedInThisAction ? " [saved]" : "");
            std::fflush(stdout);
            problem = checkDialog(dialog, m, soak.places, true);
            if (problem.empty()) problem = checkCollectionFiles(collectionsFolder(soak.plugin), m);
          }
          if (!problem.empty()) throw SoakFailure{problem};
          filled = closeDialog(s);
          std::printf("run %d closed: %s\n", run + 1, s.description.c_str());
        } catch (const SoakFailure& f) {
          std::printf("%s\n", s.description.c_str());
          failure = f.what;
          rescueDialog(dialog);
        }
      },
      {"--color", color});
  if (!failure.empty()) return failure;
  if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed())
    return "the dialog driver reported a failure (above)";

  const Pattern* chosen = filled && !m.patterns.empty() ? patternById(m, m.currentId) : nullptr;
  if (filled && !m.patterns.empty() && !chosen) return "the model has no pattern in the editor";
  const int expected = chosen ? kExitOk : kExitResult;
  if (status != expected)
    return "the host ended with " + std::to_string(status) + ", expected " +
           std::to_string(expected);
  if (chosen) {
    const std::string problem = checkFill(out, *chosen);
    if (!problem.empty()) return problem;
  } else if (fileExists(out)) {
    return "an image was written without a pattern to fill with";
  }
  std::string problem = checkCollectionFiles(collectionsFolder(soak.plugin), m);
  if (problem.empty()) problem = checkPreferences(soak.plugin.folder, m);
  return problem;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string plugin = besideThisProgram("Patchwerk.qpf");
  if (args.size() >= 2 && args[0] == "--plugin") {
    plugin = windowsPath(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "usage: soak [--plugin PATH] ACTIONS SEED [RUNS]\n");
    return 2;
  }
  const long actions = std::strtol(args[0].c_str(), nullptr, 10);
  const unsigned seed = static_cast<unsigned>(std::strtoul(args[1].c_str(), nullptr, 10));
  const int runs = args.size() > 2 ? std::atoi(args[2].c_str()) : 50;
  if (actions < 0 || runs < 1) {
    std::fprintf(stderr, "soak: ACTIONS must be 0 or more and RUNS 1 or more\n");
    return 2;
  }
  builtPlugin = plugin;

  Soak soak;
  soak.seed = seed;
  soak.rng.seed(seed);
  if (!loadPluginCopy(soak.plugin, "soak") || !makeCollections(soak.plugin, soak.rng, soak.model) ||
      !makeColourFiles(soak.plugin, soak.rng, soak.colourFiles)) {
    std::fprintf(stderr, "soak: could not set up the plug-in folder from %s\n", plugin.c_str());
    return 1;
  }
  soak.input = writeInputImage(soak.plugin.folder, 11, 7, 0x804020);
  // Ctrl+V takes a bitmap that another program left on the system clipboard
  // (a test run before this one): the model starts with nothing to paste.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  std::printf("soak: %ld actions over %d runs, seed %u, plug-in folder %s\n", actions, runs, seed,
              soak.plugin.folder.c_str());

  int gdiFirst = 0, userFirst = 0, gdiLast = 0, userLast = 0;
  for (int run = 0; run < runs; ++run) {
    const int share = static_cast<int>(actions / runs + (run < actions % runs ? 1 : 0));
    const std::string failure = soakRun(soak, run, share);
    if (!failure.empty()) {
      report(soak, run, failure);
      unloadPluginCopy(soak.plugin);
      return 1;
    }
    gdiLast = liveGdiObjects();
    userLast = liveUserObjects();
    if (run == 0) {
      gdiFirst = gdiLast;
      userFirst = userLast;
    }
    std::printf("run %d: %d actions, %zu collections, GDI objects %d, USER objects %d\n", run + 1,
                share, soak.model.collections.size(), gdiLast, userLast);
    std::fflush(stdout);
  }
  unloadPluginCopy(soak.plugin);
  std::printf(
      "soak: %ld actions over %d runs, seed %u; GDI objects %d at the first run, %d at the "
      "last; USER objects %d and %d\n",
      soak.actionsDone, runs, seed, gdiFirst, gdiLast, userFirst, userLast);
  if (gdiLast - gdiFirst > kHandleSlack || userLast - userFirst > kHandleSlack) {
    std::printf("FAILED: the handles grew from the first run to the last\n");
    return 1;
  }
  std::printf("soak: passed\n");
  removeFolder(soak.plugin.folder);
  return 0;
}
