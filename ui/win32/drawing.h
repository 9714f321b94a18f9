#ifndef PATCHWERK_UI_WIN32_DRAWING_H
#define PATCHWERK_UI_WIN32_DRAWING_H
// Painting of the main dialog's owner-drawn controls (WM_DRAWITEM) and the
// 8x8 pattern brush of the previews.
#include <windows.h>

struct EditorState;
struct InstanceBlock;

BOOL onDrawItem(const DRAWITEMSTRUCT* item, HWND window, int controlId, InstanceBlock* instance,
                EditorState& state);
// Releases the pattern brush and its bitmap (at the end of a dialog run).
void releaseDrawingObjects();

#endif
