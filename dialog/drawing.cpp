#include "dialog/drawing.h"

#include "colour/colour_table.h"
#include "colour/palette_view.h"
#include "dialog/win32_port.h"
#include "patterns/pattern_record.h"
#include "shell/win32/plugin_blocks.h"
#include "support/win32/scoped_handles.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"
#include "ui/window_utils.h"

// Everything is drawn with FillRect, FrameRect, BitBlt and TextOut. Every
// brush made for one fill is released right after it; only the pattern brush
// and its 8x8 bitmap live from one painting to the next.

namespace {

HBITMAP patternBitmap;
HBRUSH patternBrush;

//--- GDI state, put back on every way out

// Background colour, mode and text colour of a context, put back at the end.
struct SavedTextColours {
  HDC context;
  COLORREF background;
  int mode;
  COLORREF text;
  explicit SavedTextColours(HDC c)
      : context(c), background(GetBkColor(c)), mode(GetBkMode(c)), text(GetTextColor(c)) {}
  ~SavedTextColours() {
    SetBkColor(context, background);
    SetBkMode(context, mode);
    SetTextColor(context, text);
  }
};

//--- Small helpers

HBRUSH stockBrush(int which) { return static_cast<HBRUSH>(GetStockObject(which)); }

void fillSolid(HDC context, const RECT& rect, COLORREF colour) {
  ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  if (brush.handle) FillRect(context, &rect, brush.handle);
}

// A stored component (0..255 by contract) as the byte the display takes.
BYTE lowByte(uint16_t component) { return static_cast<BYTE>(component & 0xFF); }

int clampSize(int32_t size) {
  if (size < kMinPatternSize) return kMinPatternSize;
  if (size > kMaxPatternSize) return kMaxPatternSize;
  return size;
}

// Fills with the pattern brush, its 8x8 image anchored at the rectangle's
// top-left corner, so that every preview starts with the pattern's first cell.
void fillWithPattern(HDC context, const RECT& rect) {
  POINT previous;
  SetBrushOrgEx(context, rect.left, rect.top, &previous);
  FillRect(context, &rect, patternBrush);
  SetBrushOrgEx(context, previous.x, previous.y, nullptr);
}

// The record shown in the editor: the list's caret item, when it is one.
const PatternRecord* caretRecord(HWND window, const EditorState& state) {
  Win32Port port(window);
  const int b = listCurrentItem(port);
  if (b < 0 || b >= state.patternCount || !state.patterns) return nullptr;
  return &state.patterns[b];
}

//--- Cells, grid and brush

enum CellMode { GRID_MODE, PIXEL_MODE };

void drawGridLines(HDC context, const RECT& rect, int n, int d) {
  HBRUSH grey = stockBrush(LTGRAY_BRUSH);
  for (int i = 0; i <= n; ++i) {
    const int x = rect.left + i * d;
    const RECT line = {x, rect.top, x + 1, rect.top + n * d + 1};
    FillRect(context, &line, grey);
  }
  for (int i = 0; i <= n; ++i) {
    const int y = rect.top + i * d;
    const RECT line = {rect.left, y, rect.left + n * d + 1, y + 1};
    FillRect(context, &line, grey);
  }
}

void drawCells(const RECT& rect, HDC context, EditorState& state, const PatternRecord& record,
               CellMode mode) {
  // A size outside 2..8 (a damaged file) must not reach past the 8x8 cells.
  const int n = clampSize(record.size);
  if (mode == GRID_MODE && state.gridRect.right <= 0) {
    state.gridRect = {static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left),
                      static_cast<int16_t>(rect.bottom), static_cast<int16_t>(rect.right)};
  }
  FillRect(context, &rect, stockBrush(WHITE_BRUSH));
  int d = 1;
  if (mode == GRID_MODE) {
    FrameRect(context, &rect, stockBrush(LTGRAY_BRUSH));
    d = (rect.right - rect.left - 2) / 8;
    drawGridLines(context, rect, n, d);
    state.gridCellSize = static_cast<int16_t>(d);
  }
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      RECT cell = {rect.left + x * d, rect.top + y * d, rect.left + x * d + d,
                   rect.top + y * d + d};
      if (mode == GRID_MODE) {
        ++cell.left;
        ++cell.top;
      }
      const PatternCell& c = cellAt(record.cells, x, y);
      if (c.colorIndex == -1) {
        FillRect(context, &cell, stockBrush(WHITE_BRUSH));
      } else {
        fillSolid(context, cell,
                  RGB(lowByte(c.cellColor[0]), lowByte(c.cellColor[1]), lowByte(c.cellColor[2])));
      }
    }
  }
}

// Rebuilds patternBrush: the record's cells one pixel each, tiled from the
// top-left corner of an 8x8 image (sizes 3, 5, 6, 7 cut at its edge). false
// when the platform refuses the bitmap or the brush.
bool makePatternBrush(const DRAWITEMSTRUCT* item, EditorState& state, const PatternRecord& record) {
  const int n = clampSize(record.size);
  HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, 8, 8);
  if (!bitmap) return false;
  if (patternBitmap) DeleteObject(patternBitmap);
  patternBitmap = bitmap;
  {
    ScopedMemoryContext memory(item->hDC);
    if (!memory.handle) return false;
    ScopedSelection selected(memory.handle, patternBitmap);
    for (int h = 0; h < 8; h += n) {
      for (int v = 0; v < 8; v += n) {
        drawCells({h, v, h + n, v + n}, memory.handle, state, record, PIXEL_MODE);
      }
    }
  }
  HBRUSH brush = CreatePatternBrush(patternBitmap);
  if (!brush) return false;
  if (patternBrush) DeleteObject(patternBrush);
  patternBrush = brush;
  return true;
}

//--- The controls

void drawPatternListItem(const DRAWITEMSTRUCT* item, EditorState& state) {
  HDC context = item->hDC;
  const RECT& r = item->rcItem;
  const RECT swatch = {r.left, r.top, r.left + 20, r.bottom - 1};
  const PatternRecord* record = findRecordById(&state, static_cast<int32_t>(item->itemData));
  if (record && makePatternBrush(item, state, *record)) {
    fillWithPattern(context, swatch);
  } else {
    FillRect(context, &swatch, stockBrush(WHITE_BRUSH));
  }
  FrameRect(context, &swatch, stockBrush(BLACK_BRUSH));

  RECT text = {r.left + 22, r.top, r.right, r.bottom};
  SavedTextColours saved(context);
  COLORREF fill = RGB(255, 255, 255);
  if (item->itemState & ODS_SELECTED) {
    fill = GetNearestColor(context, RGB(128, 128, 255));
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, RGB(255, 255, 255));
    ++text.top;
    --text.bottom;
  }
  fillSolid(context, text, fill);

  char name[256];
  const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  if (length > 0 && length < static_cast<LRESULT>(sizeof name) &&
      SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(name)) ==
          length) {
    TEXTMETRICA metrics;
    GetTextMetricsA(context, &metrics);
    const int y = (r.top + r.bottom - metrics.tmHeight) / 2;
    TextOutA(context, 26, y, name, static_cast<int>(length));
  }
}

void drawColorTable(const DRAWITEMSTRUCT* item, const EditorState& state) {
  const ColorTable* table = state.currentTable;
  // Without a table, or before the layout has set the columns, nothing.
  if (!table || state.tableColumns <= 0) return;
  HDC context = item->hDC;
  const RECT& r = item->rcItem;
  const RECT background = {r.left + 1, r.top + 1, r.right + 2, r.bottom + 2};
  FillRect(context, &background, stockBrush(WHITE_BRUSH));
  const int size = state.colorCellSize;
  const int p = size + 1;
  for (int i = 0; i < table->count; ++i) {
    const int c = i % state.tableColumns;
    const int row = i / state.tableColumns;
    const RECT cell = {2 + c * p, 2 + row * p, 2 + c * p + size, 2 + row * p + size};
    const uint8_t* rgb = table->colors + 3 * i;
    fillSolid(context, cell, GetNearestColor(context, RGB(rgb[0], rgb[1], rgb[2])));
  }
  // Drawn also when the selection lies beyond a smaller table.
  const Rect32 frame = colorCellRect(state, state.selectedColor);
  const RECT selection = {frame.left, frame.top, frame.right, frame.bottom};
  FrameRect(context, &selection, stockBrush(BLACK_BRUSH));
}

void drawPatternSwatch(const DRAWITEMSTRUCT* item, HWND window, EditorState& state) {
  const PatternRecord* record = caretRecord(window, state);
  if (record && makePatternBrush(item, state, *record)) {
    fillWithPattern(item->hDC, item->rcItem);
  } else {
    FillRect(item->hDC, &item->rcItem, stockBrush(WHITE_BRUSH));
  }
  FrameRect(item->hDC, &item->rcItem, stockBrush(BLACK_BRUSH));
}

void drawRgbSwatch(const DRAWITEMSTRUCT* item, const EditorState& state) {
  const RECT& r = item->rcItem;
  const RECT shadow = {r.left + 2, r.top + 2, r.right, r.bottom};
  FillRect(item->hDC, &shadow, stockBrush(BLACK_BRUSH));
  const RECT face = {r.left, r.top, r.right - 2, r.bottom - 2};
  fillSolid(item->hDC, face,
            RGB(lowByte(state.targetColor[0]), lowByte(state.targetColor[1]),
                lowByte(state.targetColor[2])));
  FrameRect(item->hDC, &face, stockBrush(BLACK_BRUSH));
}

// A 1:1 copy of the image into the item rectangle, from its top-left corner.
void drawImage(const DRAWITEMSTRUCT* item, HBITMAP image) {
  if (!image) return;
  ScopedMemoryContext memory(item->hDC);
  if (!memory.handle) return;
  ScopedSelection selected(memory.handle, image);
  const RECT& r = item->rcItem;
  BitBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.handle, 0, 0,
         SRCCOPY);
}

void drawTool(const DRAWITEMSTRUCT* item, bool active, HBITMAP activeImage, HBITMAP image) {
  drawImage(item, active ? activeImage : image);
  FrameRect(item->hDC, &item->rcItem, stockBrush(BLACK_BRUSH));
}

}  // namespace

BOOL onDrawItem(const DRAWITEMSTRUCT* item, HWND window, int controlId, InstanceBlock* instance,
                EditorState& state) {
  if (!item || static_cast<int>(item->itemID) == -1) return TRUE;
  if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return TRUE;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  switch (controlId) {
    case IDC_PATTERN_LIST:
      drawPatternListItem(item, state);
      break;
    case IDC_GRID:
      if (const PatternRecord* record = caretRecord(window, state))
        drawCells(item->rcItem, item->hDC, state, *record, GRID_MODE);
      break;
    case IDC_COLOR_TABLE:
      drawColorTable(item, state);
      break;
    case IDC_PATTERN_SWATCH:
      drawPatternSwatch(item, window, state);
      break;
    case IDC_RGB_SWATCH:
      drawRgbSwatch(item, state);
      break;
    default:
      break;
  }
  if (!instance) return TRUE;
  switch (controlId) {
    case IDC_GENERATE:
      drawImage(item, pressed ? instance->generatePressedImage : instance->generateImage);
      break;
    case IDC_TOOL_PENCIL:
      drawTool(item, pressed || state.tool == TOOL_PENCIL, instance->pencilActiveImage,
               instance->pencilImage);
      break;
    case IDC_TOOL_DROPPER:
      drawTool(item, pressed || state.tool == TOOL_DROPPER, instance->dropperActiveImage,
               instance->dropperImage);
      break;
    case IDC_TOOL_ERASER:
      drawTool(item, pressed || state.tool == TOOL_ERASER, instance->eraserActiveImage,
               instance->eraserImage);
      break;
    case IDC_EXPAND:
      if (pressed) {
        drawImage(item, state.expanded ? instance->toggleExpandedPressedImage
                                       : instance->toggleCollapsedPressedImage);
      } else {
        drawImage(item,
                  state.expanded ? instance->toggleExpandedImage : instance->toggleCollapsedImage);
      }
      break;
    default:
      break;
  }
  return TRUE;
}

void releaseDrawingObjects() {
  if (patternBrush) DeleteObject(patternBrush);
  patternBrush = nullptr;
  if (patternBitmap) DeleteObject(patternBitmap);
  patternBitmap = nullptr;
}

HBRUSH currentPatternBrush() { return patternBrush; }
HBITMAP currentPatternBitmap() { return patternBitmap; }
