#ifndef PATCHWERK_COLOUR_COLOUR_TABLE_FILE_H
#define PATCHWERK_COLOUR_COLOUR_TABLE_FILE_H
// Loading a colour-table file chosen by the user.
#include "support/results.h"

struct EditorState;
struct Port;

// Asks for a colour-table file (dialog.chooseColorTableFile), reads it by its
// format (colour/palette_file.h) into a new table at the head of the list
// and inserts its base name as item 0 of the drop-down; a file of more than
// 255 colours is then said in a note. 0; -23 cancelled, not opened, or (after
// a message) of no format or no colour could be read; -108.
ResultCode loadColorTableFile(Port& dialog, EditorState& state);

#endif
