#ifndef PATCHWERK_DIALOG_DRAWING_H
#define PATCHWERK_DIALOG_DRAWING_H
// Painting of the main dialog's owner-drawn controls (WM_DRAWITEM) and the
// 8x8 pattern brush of the previews.
#include <windows.h>

struct EditorState;
struct InstanceBlock;

// Height in pixels of a pattern list item: room for the swatch (20 pixels
// wide, one less than the item tall) and for a line of the dialog font. The
// dialog sets it with LB_SETITEMHEIGHT at start, as the template's list gets
// no WM_MEASUREITEM.
constexpr int kPatternListItemHeight = 22;

BOOL onDrawItem(const DRAWITEMSTRUCT* item, HWND window, int controlId, InstanceBlock* instance,
                EditorState& state);
// Releases the pattern brush and its bitmap (at the end of a dialog run).
void releaseDrawingObjects();
// The pattern brush and its bitmap that live between paintings (none before
// the first preview and after releaseDrawingObjects); tests check with them
// that each new preview releases the previous ones.
HBRUSH currentPatternBrush();
HBITMAP currentPatternBitmap();

#endif
