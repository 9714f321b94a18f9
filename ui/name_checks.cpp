#include "ui/name_checks.h"

#include <cstring>

#include "support/string_table.h"

namespace {
// Characters that Windows file names cannot hold, and a few more that
// confuse other file systems and shells.
const char kForbidden[] = "!\"&'*,/:<>?[\\]^{|}~";
}  // namespace

bool hasForbiddenCharacter(const uint8_t* name) {
  for (int i = 1; i <= name[0]; ++i) {
    // Control characters are not allowed in file names either; an edit field
    // lets a pasted tab through.
    if (name[i] < 32) return true;
    if (std::memchr(kForbidden, name[i], sizeof kForbidden - 1)) return true;
  }
  return false;
}

bool isDeviceName(const uint8_t* name) {
  // The part before the first point, without trailing spaces, in upper case.
  char base[8];
  int n = 0;
  for (int i = 1; i <= name[0] && name[i] != '.'; ++i) {
    if (n == static_cast<int>(sizeof base)) return false;  // longer than any device name
    const uint8_t c = name[i];
    base[n++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  while (n > 0 && base[n - 1] == ' ') --n;
  auto is = [&](const char* device) {
    return std::strlen(device) == static_cast<size_t>(n) && std::memcmp(base, device, n) == 0;
  };
  if (is("CON") || is("PRN") || is("AUX") || is("NUL") || is("CONIN$") || is("CONOUT$"))
    return true;
  if (n == 4 && (std::memcmp(base, "COM", 3) == 0 || std::memcmp(base, "LPT", 3) == 0)) {
    // The digits 1..9 and, in Windows-1252, the superscripts one, two and three.
    const uint8_t d = static_cast<uint8_t>(base[3]);
    return (d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

int collectionNameProblem(EditorState& state, const uint8_t* name, NameTakenTest taken) {
  if (hasForbiddenCharacter(name) || isDeviceName(name)) return STR_FORBIDDEN_CHARACTERS;
  if (name[0] == 0) return STR_EMPTY_NAME;
  if (taken && taken(state, name)) return STR_COLLECTION_EXISTS;
  return 0;
}

int patternNameProblem(const uint8_t* name) { return name[0] == 0 ? STR_EMPTY_NAME : 0; }
