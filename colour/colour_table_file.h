#ifndef PATCHWERK_COLOUR_COLOUR_TABLE_FILE_H
#define PATCHWERK_COLOUR_COLOUR_TABLE_FILE_H
// Loading a colour-table file chosen by the user.
#include "support/results.h"

struct EditorState;
struct Port;

// Asks for an .act file (dialog.chooseColorTableFile), reads its first 255
// complete colours into a new table at the head of the list and inserts its
// base name as item 0 of the drop-down. 0; -23 cancelled or not opened; -108.
ResultCode loadColorTableFile(Port& dialog, EditorState& state);

#endif
