#ifndef PATCHWERK_UI_NAME_CHECKS_H
#define PATCHWERK_UI_NAME_CHECKS_H
// The checks a typed name must pass before a name dialog closes. Each returns
// the id of the string table text to show for the first check that fails, or
// 0 when the name passes. Names are PStrings.
#include <cstdint>

struct EditorState;

// 1 when the name holds a character that a collection's file name cannot:
// ! " & ' * , / : < > ? [ \ ] ^ { | } ~, or a control character.
bool hasForbiddenCharacter(const uint8_t* name);

// 1 when the file of that name would be a device instead of a file: CON,
// PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, CONIN$, CONOUT$ in any case, also
// with an extension or trailing spaces ("nul.a", "Com1 "). Whatever is written
// to such a "file" is lost without an error.
bool isDeviceName(const uint8_t* name);

// Whether a collection of that name exists already.
using NameTakenTest = bool (*)(EditorState& state, const uint8_t* name);

// A collection name, in this order: forbidden character or device name (26),
// empty (27), existing collection (31). `taken` is asked only when the first
// two pass.
int collectionNameProblem(EditorState& state, const uint8_t* name, NameTakenTest taken);
// A pattern name: only an empty one is refused (27).
int patternNameProblem(const uint8_t* name);

#endif
