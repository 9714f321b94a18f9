#ifndef PATCHWERK_DIALOG_CLIPBOARD_PNG_H
#define PATCHWERK_DIALOG_CLIPBOARD_PNG_H
// A pattern as the clipboard's "PNG", beside its CF_DIB: Wine offers that
// format to X programs as image/png, the one most of them paste (a DIB
// reaches them only as a PIXMAP). Encoded by GDI+.
#include <windows.h>

#include <cstdint>

// rgb: width x height pixels, rows top first. A movable block of exactly
// the PNG's bytes, for SetClipboardData; nullptr when encoding failed.
HGLOBAL pngBlock(const uint8_t* rgb, int32_t width, int32_t height);

#endif
