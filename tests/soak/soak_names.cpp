#include "tests/soak/soak_names.h"

#include <cstring>

namespace {

constexpr size_t kMaxName = 31;
const char kDefaultStem[] = "F\xFCllen mit ";

unsigned char foldPatternLetter(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The file system's view of a collection name: letters of either case are
// the same, the Windows-1252 ones with a case partner included.
unsigned char foldFileLetter(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
  if (c == 0x9F) return 0xFF;
  return c;
}

std::string foldFileName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(foldFileLetter(static_cast<unsigned char>(c)));
  return folded;
}

// The name without its extension: cut at the last point that is not the first character.
std::string withoutExtension(const std::string& name) {
  const size_t point = name.find_last_of('.');
  return point == std::string::npos || point == 0 ? name : name.substr(0, point);
}

bool isDeviceName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (base == device) return true;
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0)) {
    const unsigned char d = static_cast<unsigned char>(base[3]);
    return (d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

bool hasForbiddenCharacter(const std::string& name) {
  for (unsigned char c : name)
    if (c < 32 || std::strchr("!\"&'*,/:<>?[\\]^{|}~", c)) return true;
  return false;
}

bool isDigitOrUnderscore(char c) { return (c >= '0' && c <= '9') || c == '_'; }

// The stem of a pasted name: the numbering at its end cut off, never past
// its last "_", and the whole name when that "_" is missing or first.
std::string pastedStem(const std::string& name) {
  const size_t underscore = name.find_last_of('_');
  if (underscore == std::string::npos || underscore == 0) return name;
  size_t end = name.size();
  while (end > underscore && isDigitOrUnderscore(name[end - 1])) --end;
  return name.substr(0, end);
}

}  // namespace

int comparePatternOrder(const std::string& a, const std::string& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = foldPatternLetter(static_cast<unsigned char>(a[i]));
    const unsigned char y = foldPatternLetter(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool containsName(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

std::string defaultPatternName(const std::vector<std::string>& names) {
  for (int k = 1; k <= 1000; ++k) {
    const std::string candidate = kDefaultStem + std::to_string(k);
    if (!containsName(names, candidate)) return candidate;
  }
  return "Unbenannt";
}

std::string pastedPatternName(const std::vector<std::string>& names, const std::string& name) {
  if (!containsName(names, name)) return name;
  const std::string stem = pastedStem(name.substr(0, kMaxName));
  for (int k = 1; k <= 1000; ++k) {
    const std::string number = std::to_string(k);
    const size_t keep =
        stem.size() + 1 + number.size() > kMaxName ? kMaxName - 1 - number.size() : stem.size();
    const std::string candidate = stem.substr(0, keep) + "_" + number;
    if (!containsName(names, candidate)) return candidate;
  }
  return "Unbenannt";
}

int collectionNameProblem(const std::vector<std::string>& collections, const std::string& name,
                          int renaming) {
  if (hasForbiddenCharacter(name) || isDeviceName(name)) return 26;
  if (name.empty()) return 27;
  for (const std::string& asTyped : {name, withoutExtension(name)}) {
    for (size_t i = 0; i < collections.size(); ++i) {
      const bool same = static_cast<int>(i) == renaming
                            ? collections[i] == asTyped
                            : foldFileName(collections[i]) == foldFileName(asTyped);
      if (same) return 31;
    }
  }
  return 0;
}

std::string messageText(int id, const std::string& argument) {
  switch (id) {
    case 13:
      return "Soll die Sammlung '" + argument + "' gel\xF6scht werden?";
    case 21:
      return "'" + argument + "' ersetzen?";
    case 24:
      return "Hinweis: Sie l\xF6schen gerade die letzte Sammlungsdatei; jetzt wird eine "
             "Standardsammlung f\xFCr Sie erstellt.";
    case 25:
      return "Sollen die \xC4nderungen an \"" + argument + "\" gespeichert werden?";
    case 26:
      return "Der Sammlungsname darf keine Schr\xE4gstriche, Sterne, Doppelpunkte, "
             "Anf\xFChrungszeichen u. \xE4. enthalten.";
    case 27:
      return "Der Name mu\xDF aus mindestens einem Zeichen bestehen, wenn m\xF6glich aus meheren.";
    case 31:
      return "Es gibt bereits eine Sammlung mit diesem Namen.";
  }
  return std::string();
}
