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

int collectionNameProblem(EditorState& state, const uint8_t* name, NameTakenTest taken) {
  if (hasForbiddenCharacter(name)) return STR_FORBIDDEN_CHARACTERS;
  if (name[0] == 0) return STR_EMPTY_NAME;
  if (taken && taken(state, name)) return STR_COLLECTION_EXISTS;
  return 0;
}

int patternNameProblem(const uint8_t* name) { return name[0] == 0 ? STR_EMPTY_NAME : 0; }
