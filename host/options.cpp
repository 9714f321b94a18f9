#include "host/options.h"

#include <cerrno>
#include <cstdlib>

namespace {

enum class Takes { flag, value, path };

enum class Group { use, test, launcher };

struct ListedOption {
  const char* name;
  Takes takes;
  const char* placeholder;
  Group group;
  const char* text;
};

// The one list of the options, shared with the launcher.
constexpr ListedOption kListedOptions[] = {
#define PATCHWERK_OPTION(name, takes, placeholder, group, text) \
  {name, Takes::takes, placeholder, Group::group, text},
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

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "R,G,B" or "#RRGGBB", as colour pickers write it.
bool parseColor(const std::string& text, uint8_t* color) {
  if (text.size() == 7 && text[0] == '#') {
    for (int k = 0; k < 3; ++k) {
      const int high = hexDigit(text[1 + 2 * k]), low = hexDigit(text[2 + 2 * k]);
      if (high < 0 || low < 0) return false;
      color[k] = static_cast<uint8_t>(16 * high + low);
    }
    return true;
  }
  long v[3];
  if (!parseIntegers(text, 3, 0, 255, v)) return false;
  for (int k = 0; k < 3; ++k) color[k] = static_cast<uint8_t>(v[k]);
  return true;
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

struct CommandInfo {
  const char* name;
  HostCommand command;
  const char* arguments;
  const char* text;
};

// The one list of the commands, shared with the launcher.
constexpr CommandInfo kCommands[] = {
#define PATCHWERK_COMMAND(name, command, files, dialog, arguments, text) \
  {name, HostCommand::command, arguments, text},
#include "host/command_list.inc"
#undef PATCHWERK_COMMAND
};

HostCommand commandNamed(const std::string& word) {
  for (const CommandInfo& c : kCommands)
    if (word == c.name) return c.command;
  return HostCommand::None;
}

// "  LEFT   TEXT" with TEXT wrapped at 79 columns from column 24.
std::string helpEntry(const std::string& left, const std::string& text) {
  constexpr size_t kIndent = 24, kWidth = 79;
  std::string out = "  " + left;
  size_t column = out.size();
  if (column >= kIndent) {
    out += "\n";
    column = 0;
  }
  out += std::string(kIndent - column, ' ');
  column = kIndent;
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // UTF-8 continuation bytes take no column.
    size_t width = 0;
    for (char c : word) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (!first && column + 1 + width > kWidth) {
      out += "\n" + std::string(kIndent, ' ');
      column = kIndent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    first = false;
    at = end + 1;
  }
  return out + "\n";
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
    if (!parseColor(value, o.color)) {
      error = "--color wants R,G,B (each 0 to 255) or #RRGGBB, not \"" + value + "\"";
      return -1;
    }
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
  if (o.dialog.size != 0 && !o.dialog.mix && !o.dialog.gradient) {
    error = "--size " + std::to_string(o.dialog.size) +
            " sets the size of what --mix or --gradient makes (--generate always makes 2x2); "
            "--resize " +
            std::to_string(o.dialog.size) + " resizes the selected pattern";
    return false;
  }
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
  std::string text =
      "usage: patchwerk-host [options] COMMAND [FILES]\n"
      "       patchwerk-host --help\n\nCommands:\n";
  for (const CommandInfo& c : kCommands)
    text += helpEntry(std::string(c.name) + (*c.arguments ? " " : "") + c.arguments, c.text);
  const struct {
    Group group;
    const char* heading;
  } groups[] = {
      {Group::use, "\nOptions (anywhere on the line; --NAME=VALUE works too; -- ends them):\n"},
      {Group::test, "\nFor testing:\n"},
      {Group::launcher, "\nFor a launcher:\n"}};
  for (const auto& g : groups) {
    text += g.heading;
    for (const ListedOption& o : kListedOptions)
      if (o.group == g.group)
        text +=
            helpEntry(std::string(o.name) + (*o.placeholder ? " " : "") + o.placeholder, o.text);
  }
  return text +
         "\nExit status: 0 done; 1 the plug-in did not fill (its result is printed); 2 a wrong\n"
         "command line; 3 a file could not be read or written, or the plug-in could not be\n"
         "loaded or steered.\n";
}
