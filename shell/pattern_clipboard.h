#ifndef PATCHWERK_SHELL_PATTERN_CLIPBOARD_H
#define PATCHWERK_SHELL_PATTERN_CLIPBOARD_H
// Ctrl+C, Ctrl+X and Ctrl+V with the system clipboard beside the dialog's
// own. Copy and cut also put the first selected pattern on the system
// clipboard, as a bitmap of NxN pixels painted as the fill paints them and
// its name as text, so that any image editor can paste it. Paste takes a
// bitmap that another program put there after the plug-in's own copy and
// makes a pattern of it by the import rule (patterns/pattern_import.h) with
// the table in use, named after the clipboard's text; otherwise it pastes the
// dialog's own copied patterns as before.
#include "support/results.h"

struct EditorState;
struct Port;

ResultCode copyToClipboards(Port& dialog, EditorState& state);
ResultCode cutToClipboards(Port& dialog, EditorState& state);
ResultCode pasteFromClipboards(Port& dialog, EditorState& state);

#endif
