#include "host/options.h"

#include <cerrno>
#include <cstdlib>

namespace {

enum class Takes { flag, value, path };

struct ListedOption {
  const char* name;
  Takes takes;
};

// The one list of the options, shared with the launcher.
constexpr ListedOption kListedOptions[] = {
#define PATCHWERK_OPTION(name, takes, placeholder, group, text) {name, Takes::takes},
#include "host/option_list.inc"
#undef PATCHWERK_OPTION
};

const ListedOption* listedOption(const std::string& name) {
  for (const ListedOption& o : kListedOptions)
    if (name == o.name) return &o;
  return nullptr;
}

bool takesValue(const std::string& name) {
  const ListedOption* o = listedOption(name);
  return o && o->takes != Takes::flag;
}

// "--name=value" becomes "--name" "value" for every option that takes a
// value; what follows "--" stays as it is.
bool splitAssignments(const std::vector<std::string>& args, std::vector<std::string>& out,
                      std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      return true;
    }
    const size_t equals = a.find('=');
    if (a.compare(0, 2, "--") != 0 || equals == std::string::npos) {
      out.push_back(a);
      if (takesValue(a) && i + 1 < args.size()) out.push_back(args[++i]);
      continue;
    }
    const std::string name = a.substr(0, equals);
    if (!listedOption(name)) {
      error = "unknown option " + name;
      return false;
    }
    if (!takesValue(name)) {
      error = name + " takes no value";
      return false;
    }
    out.push_back(name);
    out.push_back(a.substr(equals + 1));
  }
  return true;
}

// Parses "a,b,c" into exactly `count` integers within [low, high].
bool parseIntegers(const std::string& text, int count, long low, long high, long* values) {
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    if (*p == '\0' || *p == ',' || *p == ' ') return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < low || v > high) return false;
    values[i] = v;
    p = end;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return *p == '\0';
}

bool isExtension(const std::string& path, const char* ext) {
  size_t n = std::char_traits<char>::length(ext);
  if (path.size() <= n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = path[path.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

HostCommand commandNamed(const std::string& word) {
  if (word == "about") return HostCommand::About;
  if (word == "list") return HostCommand::List;
  if (word == "run") return HostCommand::Run;
  if (word == "repeat") return HostCommand::Repeat;
  return HostCommand::None;
}

// One option with its value at args[i]; returns the arguments taken, or -1.
int parseHostOption(const std::vector<std::string>& args, size_t i, HostOptions& o,
                    std::string& error) {
  const std::string& name = args[i];
  if (name == "--time") {
    o.time = true;
    return 1;
  }
  if (name == "--resource") {
    o.resource = true;
    return 1;
  }
  if (name == "--help" || name == "-h") {
    o.command = HostCommand::Help;
    return 1;
  }
  if (!takesValue(name)) return 0;
  const std::string& value = args[i + 1];
  long v[4];
  if (name == "--plugin") {
    o.pluginPath = value;
  } else if (name == "--trace") {
    o.tracePath = value;
  } else if (name == "--display-path") {
    DisplayPath path;
    if (!parseDisplayPath(value, path)) {
      error = "--display-path wants TRANSLATED|SHOWN, not \"" + value + "\"";
      return -1;
    }
    o.displayPaths.push_back(path);
  } else if (name == "--area") {
    if (!parseIntegers(value, 4, INT16_MIN, INT16_MAX, v)) {
      error = "--area wants T,L,B,R (four 16-bit integers), not \"" + value + "\"";
      return -1;
    }
    if (v[2] <= v[0] || v[3] <= v[1]) {
      error = "--area " + value + " is empty: B must be greater than T, and R greater than L";
      return -1;
    }
    o.hasArea = true;
    o.area = {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
              static_cast<int16_t>(v[3])};
  } else if (name == "--planes") {
    if (!parseIntegers(value, 1, 1, kMaxPlanes, v)) {
      error = "--planes wants a plane count from 1 to " + std::to_string(kMaxPlanes) + ", not \"" +
              value + "\"";
      return -1;
    }
    o.planes = static_cast<int32_t>(v[0]);
  } else if (name == "--color") {
    if (!parseIntegers(value, 3, 0, 255, v)) {
      error = "--color wants R,G,B (each 0 to 255), not \"" + value + "\"";
      return -1;
    }
    for (int k = 0; k < 3; ++k) o.color[k] = static_cast<uint8_t>(v[k]);
  } else if (name == "--stop-after") {
    if (!parseIntegers(value, 1, 0, INT32_MAX, v)) {
      error = "--stop-after wants a count of strips (0 or more), not \"" + value + "\"";
      return -1;
    }
    o.stopAfter = static_cast<int32_t>(v[0]);
  } else if (name == "--fail-fetch") {
    if (!parseIntegers(value, 2, INT16_MIN, INT32_MAX, v) || v[0] < 1 || v[1] == 0 ||
        v[1] > INT16_MAX) {
      error =
          "--fail-fetch wants N,CODE (N from 1, CODE a nonzero 16-bit code), not \"" + value + "\"";
      return -1;
    }
    o.failFetchCall = static_cast<int32_t>(v[0]);
    o.failFetchCode = static_cast<int16_t>(v[1]);
  } else {
    return 0;  // the dialog driver's
  }
  return 2;
}

}  // namespace

bool isWritableImagePath(const std::string& path) {
  return isExtension(path, ".png") || isExtension(path, ".bmp");
}

bool parseOptions(const std::vector<std::string>& given, HostOptions& o, std::string& error) {
  std::vector<std::string> args;
  if (!splitAssignments(given, args, error)) return false;
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size();) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      words.push_back(a);
      ++i;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      ++i;
      continue;
    }
    if (takesValue(a) && i + 1 >= args.size()) {
      // The dialog driver may say in its own words what its option wants.
      if (parseDialogOption(o.dialog, args, i, error) >= 0) error = a + " needs a value";
      return false;
    }
    int taken = parseHostOption(args, i, o, error);
    if (taken == 0) taken = parseDialogOption(o.dialog, args, i, error);
    if (taken < 0) return false;
    if (taken == 0) {
      error = "unknown option " + a;
      return false;
    }
    const bool help = a == "--help" || a == "-h";
    if (!help && (!listedOption(a) || (taken == 2) != takesValue(a))) {
      // A parser that knows more than the shared list: the launcher would
      // take this option's value for a command word.
      error = a + " is missing from host/option_list.inc, or listed wrongly";
      return false;
    }
    i += static_cast<size_t>(taken);
  }
  if (o.command == HostCommand::Help) return true;
  if (o.resource && (words.empty() || words[0] != "about")) {
    error = "--resource goes with about";
    return false;
  }
  if (words.empty()) {
    error = "no command given (about, list, run or repeat)";
    return false;
  }
  o.command = commandNamed(words[0]);
  size_t files = words.size() - 1;
  switch (o.command) {
    case HostCommand::None:
      error = "unknown command " + words[0];
      return false;
    case HostCommand::About:
    case HostCommand::List:
      if (files != 0) {
        error = words[0] + " takes no file";
        return false;
      }
      return true;
    case HostCommand::Repeat:
      if (files != 2) {
        error = "repeat wants one pair IN OUT";
        return false;
      }
      break;
    default:
      if (files == 0 || files % 2 != 0) {
        error = "run wants pairs IN OUT [IN OUT ...]";
        return false;
      }
      break;
  }
  for (size_t k = 1; k + 1 < words.size(); k += 2) {
    if (!isWritableImagePath(words[k + 1])) {
      error = "cannot write " + words[k + 1] + ": the output must end in .png or .bmp";
      return false;
    }
    o.pairs.push_back({words[k], words[k + 1]});
  }
  return true;
}

std::string usageText() {
  return "usage:\n"
         "  patchwerk-host [options] about           the about box\n"
         "  patchwerk-host [options] about --resource  the plug-in's descriptive resource\n"
         "  patchwerk-host [options] list            the collections and their patterns\n"
         "  patchwerk-host [options] run IN OUT [IN OUT ...]\n"
         "      parameters, prepare, start (dialog), finish on the first pair;\n"
         "      prepare, start, finish on every further pair\n"
         "  patchwerk-host [options] repeat IN OUT  prepare, start, finish only\n"
         "options:\n"
         "  --plugin PATH       the plug-in (default: Patchwerk.qpf beside the host)\n"
         "  --area T,L,B,R      the filter area, not empty (default: the whole image)\n"
         "  --planes N          planes of the image buffer, 1 to 16 (default: from the image)\n"
         "  --color R,G,B       the host colour (default 0,0,0)\n"
         "  --trace FILE        one line per selector and host service call\n"
         "  --stop-after N      ask the plug-in to stop before strip N+1\n"
         "  --fail-fetch N,CODE the N-th fetchAreas call returns CODE\n"
         "  --time              print filter-seconds=X (the filter phases alone; also per\n"
         "                      pair, and the dialog's opening time) on stderr\n"
         "  --display-path TRANSLATED|SHOWN\n"
         "                      messages show the path TRANSLATED as SHOWN (for a launcher)\n" +
         dialogOptionsUsage();
}
