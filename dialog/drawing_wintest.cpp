// The owner-drawn painting, pixel by pixel, on a 32-bit memory context whose
// every pixel starts magenta, so that what is not painted shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "colour/colour_table.h"
#include "colour/palette_view.h"
#include "dialog/drawing.h"
#include "patterns/pattern_record.h"
#include "shell/win32/plugin_blocks.h"
#include "support/memory.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"

namespace {

// Magenta has equal red and blue, so the word 0xFF00FF that clear() stores and the COLORREF that
// at() returns are the same value although their channel orders differ.
constexpr COLORREF kUnpainted = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// Owns a memory context and the DIB section selected into it, whose pixels the tests read straight
// from memory instead of through GetPixel. Hand it on by reference: a copy would hold the same
// handles, and both destructors would delete them.
struct Canvas {
  HDC context = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  DWORD* bits = nullptr;
  int width;
  int height;

  Canvas(int w, int h) : width(w), height(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the image top-down, so row 0 in memory is the top row and at() can
    // index with y as it stands.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    context = CreateCompatibleDC(nullptr);
    void* memory = nullptr;
    bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<DWORD*>(memory);
    // The context's original bitmap is kept because the destructor has to put it back: a bitmap
    // cannot be deleted properly while it is selected into a context.
    previous = SelectObject(context, bitmap);
    clear();
  }
  ~Canvas() {
    SelectObject(context, previous);
    DeleteObject(bitmap);
    DeleteDC(context);
  }
  void clear() {
    // GDI may batch its drawing calls. Without the flush a pending one could land after the direct
    // writes below and leave paint on the cleared canvas.
    GdiFlush();
    for (int i = 0; i < width * height; ++i) bits[i] = 0xFF00FF;
  }
  // The coordinates are not checked, so a caller must stay within width and height; the canvases
  // are made larger than the item so that pixels just outside it can be read as well.
  COLORREF at(int x, int y) const {
    GdiFlush();
    // A row of 32-bit pixels needs no padding, so the row stride is exactly width words. The flush
    // before it makes sure that finished drawing has reached the memory.
    const DWORD b = bits[y * width + x];
    // The DIB word holds red in bits 16 to 23, while a COLORREF holds it in the lowest byte, hence
    // the rebuilding: 0x0A141E becomes RGB(10, 20, 30).
    return RGB((b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF);
  }
};

// A hidden list standing in for the pattern list: its caret item is what the
// grid and the swatch show.
struct PatternList {
  HWND parent;
  HWND list;
  PatternList() {
    // A message-only parent never appears on the screen but can still own a child control, and
    // onDrawItem gets it as the dialog window.
    parent =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    list = CreateWindowExA(0, "LISTBOX", "",
                           WS_CHILD | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY, 0, 0, 100, 100,
                           parent, reinterpret_cast<HMENU>(IDC_PATTERN_LIST), nullptr, nullptr);
  }
  // Destroying the parent also destroys its child, the list.
  ~PatternList() { DestroyWindow(parent); }
  // The item data carries a record's id, not its index in the vector. The list does not sort, so
  // items keep the order in which they were added.
  void add(const char* name, int id) {
    const LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETITEMDATA, i, id);
  }
  void setCaret(int index) {
    // Index -1 addresses all items. Clearing first matters in an extended-selection list, where
    // LB_SETSEL adds to the selection instead of replacing it.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, index);
  }
};

// Red alone tells x and green alone tells y, so no two of the 64 cells share a colour and a
// swapped or shifted coordinate shows. For x and y from 0 to 7 the channels stay within a byte:
// red 20 to 230, green 40 to 215, blue 95 to 200. Cell (2, 3) is RGB(80, 115, 165).
COLORREF cellColour(int x, int y) { return RGB(20 + 30 * x, 40 + 25 * y, 200 - 10 * x - 5 * y); }

// Fills all 64 cells even when size is smaller, so that painting which reads past the pattern's
// size shows a wrong colour instead of an accidental blank.
PatternRecord makeRecord(int id, int size) {
  PatternRecord r{};
  r.name[0] = 1;
  r.name[1] = 'A';
  r.id = id;
  r.size = size;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      PatternCell& c = cellAt(r.cells, x, y);
      const COLORREF colour = cellColour(x, y);
      // A painted cell needs an index of 0 or more; the tests set -1 to mark one as never painted.
      // The numbering is by column, which is why they reach cell (x, y) as cells[8 * x + y].
      c.colorIndex = 8 * x + y;
      c.cellColor[0] = GetRValue(colour);
      c.cellColor[1] = GetGValue(colour);
      c.cellColor[2] = GetBValue(colour);
    }
  }
  return r;
}

// Gives each test a real list box, two records and a zeroed EditorState joined the way the
// painting expects them: the list's item data 7 and 8 match the ids of the 3x3 and the 4x4 record.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    patterns = {makeRecord(7, 3), makeRecord(8, 4)};
    state.patternList = list.list;
    // The state borrows the vector's storage. A test may change the records in place but must not
    // grow the vector, or this pointer would dangle.
    state.patterns = patterns.data();
    state.patternCount = static_cast<int32_t>(patterns.size());
    list.add("drei", 7);
    list.add("vier", 8);
    list.setCaret(0);
  }
  // The pattern brush and its bitmap outlive a painting and the fixture, so they are released
  // here; EachPreviewReleasesThePreviousBrushAndBitmap relies on starting with none.
  void TearDown() override { releaseDrawingObjects(); }

  // Plays the part of the system sending WM_DRAWITEM. The defaults describe a complete painting of
  // an unselected button; only list items need itemId and itemData, and only the image buttons
  // need an instance.
  BOOL draw(Canvas& canvas, int controlId, RECT rect, UINT itemState = 0,
            UINT action = ODA_DRAWENTIRE, UINT itemId = 0, ULONG_PTR itemData = 0,
            InstanceBlock* instance = nullptr) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = controlId == IDC_PATTERN_LIST ? ODT_LISTBOX : ODT_BUTTON;
    item.CtlID = controlId;
    item.itemID = itemId;
    item.itemAction = action;
    item.itemState = itemState;
    // Buttons get no window handle here, so their painting has to manage with the context and the
    // rectangle.
    item.hwndItem = controlId == IDC_PATTERN_LIST ? list.list : nullptr;
    item.hDC = canvas.context;
    item.rcItem = rect;
    item.itemData = itemData;
    return onDrawItem(&item, list.parent, controlId, instance, state);
  }

  PatternList list;
  std::vector<PatternRecord> patterns;
  EditorState state{};
};

TEST_F(Drawing, GridShowsEachCellInsideItsLinesAndRemembersItsGeometry) {
  Canvas canvas(80, 80);
  // The cell's colour bytes stay set, so the white expected below shows that the index decides and
  // not the colour.
  patterns[0].cells.cells[8 * 1 + 2].colorIndex = -1;  // (1, 2) never painted
  ASSERT_TRUE(draw(canvas, IDC_GRID, {0, 0, 66, 66}));
  // The cell size comes from the item and not from the pattern's size of 3: (66 - 2) / 8 = 8.
  const int d = 8;
  EXPECT_EQ(state.gridCellSize, d);
  EXPECT_EQ(state.gridRect.top, 0);
  EXPECT_EQ(state.gridRect.left, 0);
  EXPECT_EQ(state.gridRect.bottom, 66);
  EXPECT_EQ(state.gridRect.right, 66);
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      const COLORREF expected = (x == 1 && y == 2) ? kWhite : cellColour(x, y);
      // This is a pixel near the middle of the cell: for x = 1 it is 8 + 1 + 4 = 13, between the
      // lines at 8 and 16.
      EXPECT_EQ(canvas.at(x * d + 1 + d / 2, y * d + 1 + d / 2), expected) << x << "," << y;
      EXPECT_EQ(canvas.at(x * d + 1, y * d + 1), expected);  // the cell starts inside the lines
      EXPECT_EQ(canvas.at(x * d + d, y * d + 4), kLightGrey);
      EXPECT_EQ(canvas.at(x * d + 4, y * d + d), kLightGrey);
    }
  }
  EXPECT_EQ(canvas.at(0, 0), kLightGrey);
  EXPECT_EQ(canvas.at(3 * d, 3 * d), kLightGrey);  // the lines end at n * d inclusive
  EXPECT_EQ(canvas.at(3 * d + 1, 3 * d), kWhite);
  EXPECT_EQ(canvas.at(40, 40), kWhite);      // beyond the pattern's cells
  EXPECT_EQ(canvas.at(65, 30), kLightGrey);  // the frame
  EXPECT_EQ(canvas.at(66, 30), kUnpainted);

  // The cached area is kept on later paintings.
  canvas.clear();
  // A smaller item gives a new cell size, (42 - 2) / 8 = 5, while the rectangle stored by the
  // first painting stays at 66.
  draw(canvas, IDC_GRID, {0, 0, 42, 42});
  EXPECT_EQ(state.gridRect.right, 66);
  EXPECT_EQ(state.gridCellSize, 5);
}

TEST_F(Drawing, GridAndSwatchWithoutACaretRecord) {
  Canvas canvas(40, 40);
  // With the list emptied and the count at 0 there is no caret item and no record to find. The
  // grid then paints nothing at all, while the swatch still paints its frame and a white face.
  SendMessageA(list.list, LB_RESETCONTENT, 0, 0);
  state.patternCount = 0;
  draw(canvas, IDC_GRID, {0, 0, 34, 34});
  EXPECT_EQ(canvas.at(5, 5), kUnpainted);
  draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30});
  EXPECT_EQ(canvas.at(0, 0), kBlack);
  EXPECT_EQ(canvas.at(31, 29), kBlack);
  EXPECT_EQ(canvas.at(15, 15), kWhite);
  EXPECT_EQ(canvas.at(32, 15), kUnpainted);
}

// Pixel (x, y) of a preview of an n x n pattern: tiles start at multiples of
// n within the 8x8 image, the last one cut at its edge, and the image repeats.
COLORREF previewColour(int n, int x, int y) { return cellColour(x % 8 % n, y % 8 % n); }

TEST_F(Drawing, SwatchTilesTheCaretPatternFromAnEightByEightImage) {
  // Size 4 divides the 8x8 image evenly; size 3 does not and leaves a cut tile at its edge, so the
  // two cover both kinds of tiling.
  for (int caret : {0, 1}) {
    SCOPED_TRACE(caret);
    list.setCaret(caret);
    const int n = patterns[caret].size;
    Canvas canvas(40, 40);
    draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30});
    // The loops stop short of the one-pixel frame, which is checked separately below. Pattern
    // coordinates still count from the item's corner, so the frame hides row and column 0 of the
    // first tile.
    for (int y = 1; y < 29; ++y) {
      for (int x = 1; x < 31; ++x) {
        ASSERT_EQ(canvas.at(x, y), previewColour(n, x, y)) << x << "," << y;
      }
    }
    EXPECT_EQ(canvas.at(0, 10), kBlack);
    EXPECT_EQ(canvas.at(31, 10), kBlack);
    EXPECT_EQ(canvas.at(10, 29), kBlack);
  }
}

TEST_F(Drawing, ThreeByThreePreviewRepeatsTwiceThenShowsTwoColumns) {
  list.setCaret(0);
  Canvas canvas(40, 40);
  draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30});
  for (int i = 1; i < 20; ++i) {
    // columns and rows 0..2 and 3..5 repeat, 6..7 are the first two, then again.
    const int t = i % 8;
    // States the sequence without previewColour, as a check on that helper too. For i = 7, t is 7
    // and the result 1, a cut tile; for i = 8, t is 0 and the image starts again.
    const int expected = t < 6 ? t % 3 : t - 6;
    EXPECT_EQ(canvas.at(i, 5), cellColour(expected, 5 % 8 % 3)) << i;
    EXPECT_EQ(canvas.at(5, i), cellColour(5 % 8 % 3, expected)) << i;
  }
}

TEST_F(Drawing, PreviewShowsNeverPaintedCellsWhite) {
  patterns[1].cells.cells[8 * 2 + 3].colorIndex = -1;  // (2, 3) of the 4x4
  list.setCaret(1);
  Canvas canvas(40, 40);
  draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30});
  EXPECT_EQ(canvas.at(2, 3), kWhite);
  // The same cell one tile further on: 6 % 4 = 2 and 7 % 4 = 3.
  EXPECT_EQ(canvas.at(6, 7), kWhite);
  EXPECT_EQ(canvas.at(2, 2), cellColour(2, 2));
}

TEST_F(Drawing, PatternListItemSwatchTextAndSelection) {
  Canvas canvas(130, 70);
  const RECT r = {0, 22, 120, 44};  // the second item
  // Unusual colours and a mode set beforehand make two things visible: that the name uses the
  // context's own text colour, and that painting a selected item puts everything back.
  SetTextColor(canvas.context, RGB(1, 2, 3));
  SetBkColor(canvas.context, RGB(4, 5, 6));
  SetBkMode(canvas.context, OPAQUE);

  // Item data 8 picks the second record although the caret is on the first, so a list item's
  // swatch follows its own data and not the caret.
  draw(canvas, IDC_PATTERN_LIST, r, 0, ODA_DRAWENTIRE, 1, 8);
  // The swatch: 20 wide, one row short of the item, framed, tiled from its corner.
  EXPECT_EQ(canvas.at(0, 30), kBlack);
  EXPECT_EQ(canvas.at(19, 30), kBlack);
  EXPECT_EQ(canvas.at(10, 22), kBlack);
  EXPECT_EQ(canvas.at(10, 42), kBlack);
  EXPECT_EQ(canvas.at(10, 43), kUnpainted);
  for (int y = 23; y < 42; ++y) {
    for (int x = 1; x < 19; ++x) {
      // Subtracting 22 shows that the tiling starts at the item's corner. Anchored at the
      // context's origin, the pattern would be shifted by 22 % 8 = 6 rows.
      ASSERT_EQ(canvas.at(x, y), previewColour(4, x, y - 22)) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.at(20, 30), kUnpainted);
  EXPECT_EQ(canvas.at(21, 30), kUnpainted);
  EXPECT_EQ(canvas.at(22, 22), kWhite);
  EXPECT_EQ(canvas.at(110, 43), kWhite);
  int textPixels = 0;
  for (int y = 22; y < 44; ++y)
    for (int x = 22; x < 120; ++x) textPixels += canvas.at(x, y) == RGB(1, 2, 3);
  // The threshold is low because only pixels of exactly the text colour count; smoothed glyph
  // edges have other values, and the font is not fixed.
  EXPECT_GT(textPixels, 5);  // the name in the context's text colour
  for (int y = 22; y < 44; ++y)
    for (int x = 22; x < 26; ++x) EXPECT_NE(canvas.at(x, y), RGB(1, 2, 3));  // text from x 26

  canvas.clear();
  draw(canvas, IDC_PATTERN_LIST, r, ODS_SELECTED, ODA_SELECT, 1, 8);
  // The context may not be able to show the exact colour, so the expectation is what GDI would
  // really put there.
  const COLORREF highlight = GetNearestColor(canvas.context, RGB(128, 128, 255));
  EXPECT_EQ(canvas.at(110, 23), highlight);
  EXPECT_EQ(canvas.at(110, 42), highlight);
  EXPECT_EQ(canvas.at(110, 22), kUnpainted);  // one pixel less at the top and the bottom
  EXPECT_EQ(canvas.at(110, 43), kUnpainted);
  textPixels = 0;
  for (int y = 23; y < 43; ++y)
    for (int x = 26; x < 120; ++x) textPixels += canvas.at(x, y) == kWhite;
  EXPECT_GT(textPixels, 5);
  // The context's colours and mode are as they were.
  EXPECT_EQ(GetTextColor(canvas.context), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(canvas.context), RGB(4, 5, 6));
  EXPECT_EQ(GetBkMode(canvas.context), OPAQUE);
}

TEST_F(Drawing, PatternListItemWithoutRecordHasAWhiteSwatch) {
  Canvas canvas(130, 30);
  // No record has id 99. The item is painted all the same, with an empty swatch inside the usual
  // frame.
  draw(canvas, IDC_PATTERN_LIST, {0, 0, 120, 22}, 0, ODA_DRAWENTIRE, 0, 99);
  EXPECT_EQ(canvas.at(10, 10), kWhite);
  EXPECT_EQ(canvas.at(0, 10), kBlack);
}

TEST_F(Drawing, OnlyDrawEntireAndSelectAreDrawn) {
  Canvas canvas(40, 40);
  // The second value contains the ODA_DRAWENTIRE bit and is still ignored, so the action is
  // compared as a whole and not tested as a mask. Ignored actions also return TRUE.
  for (UINT action : {UINT{ODA_FOCUS}, UINT{ODA_DRAWENTIRE | ODA_FOCUS}, UINT{0}}) {
    EXPECT_TRUE(draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30}, 0, action));
    EXPECT_EQ(canvas.at(0, 0), kUnpainted) << action;
  }
  draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30}, 0, ODA_SELECT);
  EXPECT_EQ(canvas.at(0, 0), kBlack);
  canvas.clear();
  // Item -1 is what an empty list reports. Its data names an existing record here, so only the
  // item number can be the reason that nothing is drawn.
  draw(canvas, IDC_PATTERN_LIST, {0, 0, 32, 22}, 0, ODA_DRAWENTIRE, static_cast<UINT>(-1), 7);
  EXPECT_EQ(canvas.at(0, 0), kUnpainted);
}

// Owns the colours that buildWebPalette puts into the table. They have to go back through
// freeBlock, and state.currentTable must not be used once this object is gone.
struct WebPalette {
  ColorTable table{};
  WebPalette() { buildWebPalette(&table); }
  ~WebPalette() { freeBlock(table.colors); }
};

TEST_F(Drawing, ColourTableCellsAndSelectionFrame) {
  WebPalette web;
  state.currentTable = &web.table;
  state.tableColumns = kTableColumns;
  // Five pixels of colour and one of gap give a pitch of 6, and 16 * 6 + 2 = 98 is the item's
  // size, the same sum that layoutDialog uses.
  state.colorCellSize = 5;
  state.selectedColor = 17;
  Canvas canvas(110, 110);
  draw(canvas, IDC_COLOR_TABLE, {0, 0, 98, 98});
  const int p = 6;
  for (int i = 0; i < 256; ++i) {
    // Cell i starts at 2 + 6 * column, and two more pixels lead to its middle. Colour 17 lies in
    // row 1, column 1 and is read at (10, 10).
    const int x = 2 + (i % 16) * p + 2, y = 2 + (i / 16) * p + 2;
    const uint8_t* c = web.table.colors + 3 * i;
    ASSERT_EQ(canvas.at(x, y), RGB(c[0], c[1], c[2])) << i;
  }
  EXPECT_EQ(canvas.at(0, 0), kUnpainted);  // the first column and row are left alone
  EXPECT_EQ(canvas.at(0, 50), kUnpainted);
  EXPECT_EQ(canvas.at(50, 0), kUnpainted);
  EXPECT_EQ(canvas.at(99, 99), kWhite);  // white reaches two pixels past the item
  EXPECT_EQ(canvas.at(100, 50), kUnpainted);
  // colorCellRect(17) = 7, 7, 14, 14: the frame in the gap around cell 17.
  for (int k = 7; k < 14; ++k) {
    EXPECT_EQ(canvas.at(k, 7), kBlack);
    EXPECT_EQ(canvas.at(k, 13), kBlack);
    EXPECT_EQ(canvas.at(7, k), kBlack);
    EXPECT_EQ(canvas.at(13, k), kBlack);
  }
  EXPECT_EQ(canvas.at(1, 1), kWhite);  // no frame around the unselected cell 0
  EXPECT_EQ(canvas.at(6, 6), kWhite);
}

TEST_F(Drawing, ColourTableFrameStaysWhereTheSelectionLiesBeyondASmallerTable) {
  // These colours live on the stack, so this table must not be handed to freeBlock and is not
  // wrapped in WebPalette.
  uint8_t colours[3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  ColorTable small{nullptr, 3, colours};
  state.currentTable = &small;
  state.tableColumns = kTableColumns;
  state.colorCellSize = 5;
  // 20 / 16 = 1 and 20 % 16 = 4; the frame starts at 1 + 6 * 4 = 25 across and 1 + 6 * 1 = 7 down.
  state.selectedColor = 20;  // row 1, column 4: frame 25, 7, 32, 14
  Canvas canvas(110, 110);
  draw(canvas, IDC_COLOR_TABLE, {0, 0, 98, 98});
  EXPECT_EQ(canvas.at(4, 4), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(16, 4), RGB(0, 0, 255));
  // The middle of the fourth place, 2 + 6 * 3 + 2 = 22, where the table has no more colours.
  EXPECT_EQ(canvas.at(22, 4), kWhite);
  EXPECT_EQ(canvas.at(25, 10), kBlack);
  EXPECT_EQ(canvas.at(31, 10), kBlack);
  EXPECT_EQ(canvas.at(28, 7), kBlack);
  EXPECT_EQ(canvas.at(28, 13), kBlack);
  EXPECT_EQ(canvas.at(28, 10), kWhite);  // an empty place inside

  // Without a table the item is left entirely alone, not even filled with white.
  state.currentTable = nullptr;
  canvas.clear();
  draw(canvas, IDC_COLOR_TABLE, {0, 0, 98, 98});
  EXPECT_EQ(canvas.at(50, 50), kUnpainted);
}

TEST_F(Drawing, RgbSwatchHasShadowFaceAndFrame) {
  state.targetColor[0] = 10;
  state.targetColor[1] = 20;
  // 286 is 0x11E, whose low byte is 30.
  state.targetColor[2] = 256 + 30;  // only the low byte counts
  Canvas canvas(40, 40);
  draw(canvas, IDC_RGB_SWATCH, {0, 0, 34, 32});
  EXPECT_EQ(canvas.at(15, 15), RGB(10, 20, 30));
  EXPECT_EQ(canvas.at(0, 15), kBlack);  // the face's frame
  EXPECT_EQ(canvas.at(31, 15), kBlack);
  EXPECT_EQ(canvas.at(15, 29), kBlack);
  // The face covers x 0 to 31 and y 0 to 29; the shadow lies two pixels further right and down.
  // That is why the corners (33, 1) and (1, 31) stay unpainted.
  EXPECT_EQ(canvas.at(33, 15), kBlack);  // the shadow
  EXPECT_EQ(canvas.at(15, 31), kBlack);
  EXPECT_EQ(canvas.at(33, 1), kUnpainted);
  EXPECT_EQ(canvas.at(1, 31), kUnpainted);
  EXPECT_EQ(canvas.at(34, 15), kUnpainted);
}

// Images of one colour each, to tell which one was copied.
struct Images {
  InstanceBlock instance{};
  std::vector<HBITMAP> all;
  HBITMAP make(COLORREF colour) {
    // The bitmap is made compatible with the screen and not with the memory context: a new memory
    // context holds a one-bit bitmap and would give a monochrome image.
    HDC screen = GetDC(nullptr);
    // 30 pixels square is more than any button drawn in these tests, so a copy never runs out of
    // source pixels.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 30);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r = {0, 0, 30, 30};
    FillRect(memory, &r, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one context at a time. Left selected here, it could not
    // be selected again for the painting under test.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    all.push_back(bitmap);
    return bitmap;
  }
  Images() {
    // Each red value names one image. For the tools and the generate button the last digit is 1
    // for the active or pressed variant, so a failure tells which image was copied.
    instance.pencilImage = make(RGB(10, 0, 0));
    instance.pencilActiveImage = make(RGB(11, 0, 0));
    instance.dropperImage = make(RGB(20, 0, 0));
    instance.dropperActiveImage = make(RGB(21, 0, 0));
    instance.eraserImage = make(RGB(30, 0, 0));
    instance.eraserActiveImage = make(RGB(31, 0, 0));
    instance.generateImage = make(RGB(40, 0, 0));
    instance.generatePressedImage = make(RGB(41, 0, 0));
    instance.toggleExpandedImage = make(RGB(50, 0, 0));
    instance.toggleExpandedPressedImage = make(RGB(51, 0, 0));
    instance.toggleCollapsedImage = make(RGB(52, 0, 0));
    instance.toggleCollapsedPressedImage = make(RGB(53, 0, 0));
  }
  ~Images() {
    for (HBITMAP b : all) DeleteObject(b);
  }
};

TEST_F(Drawing, ToolButtonsShowTheActiveImageWhenPressedOrCurrent) {
  Images images;
  struct Case {
    int control, tool;
    bool pressed;
    int red;
  };
  // For each tool: it is current, another tool is current, and another is current while the button
  // is pressed. The first and the last case show the active image.
  const Case cases[] = {
      {IDC_TOOL_PENCIL, TOOL_PENCIL, false, 11},  {IDC_TOOL_PENCIL, TOOL_ERASER, false, 10},
      {IDC_TOOL_PENCIL, TOOL_ERASER, true, 11},   {IDC_TOOL_DROPPER, TOOL_DROPPER, false, 21},
      {IDC_TOOL_DROPPER, TOOL_PENCIL, false, 20}, {IDC_TOOL_DROPPER, TOOL_PENCIL, true, 21},
      {IDC_TOOL_ERASER, TOOL_ERASER, false, 31},  {IDC_TOOL_ERASER, TOOL_DROPPER, false, 30},
      {IDC_TOOL_ERASER, TOOL_PENCIL, true, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " tool " << c.tool << " pressed " << c.pressed);
    state.tool = c.tool;
    Canvas canvas(30, 30);
    draw(canvas, c.control, {0, 0, 24, 20}, c.pressed ? ODS_SELECTED : 0, ODA_DRAWENTIRE, 0, 0,
         &images.instance);
    EXPECT_EQ(canvas.at(10, 10), RGB(c.red, 0, 0));
    EXPECT_EQ(canvas.at(0, 0), kBlack);  // framed
    EXPECT_EQ(canvas.at(23, 19), kBlack);
    EXPECT_EQ(canvas.at(24, 10), kUnpainted);
  }
}

TEST_F(Drawing, GenerateAndExpandButtonsChooseTheirImageWithoutFrame) {
  Images images;
  struct Case {
    int control;
    bool expanded, pressed;
    int red;
  };
  // The generate button has one pair of images and is tried only while expanded; the toggle has a
  // pair for each state, which makes four cases.
  const Case cases[] = {
      {IDC_GENERATE, true, false, 40}, {IDC_GENERATE, true, true, 41},
      {IDC_EXPAND, true, false, 50},   {IDC_EXPAND, true, true, 51},
      {IDC_EXPAND, false, false, 52},  {IDC_EXPAND, false, true, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.control << " expanded " << c.expanded << " pressed " << c.pressed);
    state.expanded = c.expanded;
    Canvas canvas(30, 30);
    draw(canvas, c.control, {0, 0, 16, 16}, c.pressed ? ODS_SELECTED : 0, ODA_DRAWENTIRE, 0, 0,
         &images.instance);
    // The outermost pixels already belong to the image, which rules out the black frame that the
    // tool buttons have.
    EXPECT_EQ(canvas.at(0, 0), RGB(c.red, 0, 0));
    EXPECT_EQ(canvas.at(15, 15), RGB(c.red, 0, 0));
    EXPECT_EQ(canvas.at(16, 5), kUnpainted);  // a 1:1 copy into the item rectangle
  }
}

TEST_F(Drawing, EachPreviewReleasesThePreviousBrushAndBitmap) {
  Canvas canvas(40, 40);
  EXPECT_EQ(currentPatternBrush(), nullptr);
  draw(canvas, IDC_PATTERN_SWATCH, {0, 0, 32, 30});
  const HBRUSH firstBrush = currentPatternBrush();
  const HBITMAP firstBitmap = currentPatternBitmap();
  ASSERT_NE(firstBrush, nullptr);
  ASSERT_NE(firstBitmap, nullptr);
  // GetObjectType returns 0 for a handle that is no longer valid. It has to report live objects
  // here for the zeros further down to mean anything.
  EXPECT_EQ(GetObjectType(firstBrush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(firstBitmap), static_cast<DWORD>(OBJ_BITMAP));
  // A list item and the swatch share one brush and bitmap, so painting either of them replaces
  // what the other left.
  draw(canvas, IDC_PATTERN_LIST, {0, 0, 100, 22}, 0, ODA_DRAWENTIRE, 0, 8);
  const HBRUSH secondBrush = currentPatternBrush();
  const HBITMAP secondBitmap = currentPatternBitmap();
  EXPECT_NE(secondBrush, firstBrush);
  EXPECT_EQ(GetObjectType(firstBrush), 0u);  // gone
  EXPECT_EQ(GetObjectType(firstBitmap), 0u);
  releaseDrawingObjects();
  EXPECT_EQ(currentPatternBrush(), nullptr);
  EXPECT_EQ(currentPatternBitmap(), nullptr);
  EXPECT_EQ(GetObjectType(secondBrush), 0u);
  EXPECT_EQ(GetObjectType(secondBitmap), 0u);
}

TEST_F(Drawing, RepeatedPaintingLeavesNoGdiObjectsBehind) {
  WebPalette web;
  state.currentTable = &web.table;
  state.tableColumns = kTableColumns;
  state.colorCellSize = 5;
  state.targetColor[0] = 10;
  // All five canvases live through the whole test, so their own GDI objects appear equally in both
  // counts.
  Canvas grid(70, 70), table(110, 110), swatch(40, 40), rgb(40, 40), item(110, 30);
  auto paintAll = [&] {
    draw(grid, IDC_GRID, {0, 0, 66, 66});
    draw(table, IDC_COLOR_TABLE, {0, 0, 98, 98});
    draw(swatch, IDC_PATTERN_SWATCH, {0, 0, 32, 30});
    draw(rgb, IDC_RGB_SWATCH, {0, 0, 34, 32});
    draw(item, IDC_PATTERN_LIST, {0, 0, 100, 22}, ODS_SELECTED, ODA_SELECT, 0, 7);
  };
  // One round before counting lets anything that is created once and then kept come into being, so
  // that it is not taken for a leak.
  paintAll();
  releaseDrawingObjects();
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);  // 0 under Wine
  // Far more brushes than a process may hold at once (about 65000 under
  // Wine): a leak would make the last paintings fail.
  for (int i = 0; i < 300; ++i) paintAll();
  // Wiping the canvases makes sure that the checks below see the last round and not leftovers of
  // an earlier one that succeeded.
  for (Canvas* c : {&grid, &table, &swatch, &rgb, &item}) c->clear();
  paintAll();
  EXPECT_EQ(grid.at(8 + 4, 8 + 4), cellColour(1, 1));
  EXPECT_EQ(table.at(2 + 6 * 5 + 2, 4), RGB(255, 255, 0));  // web colour 5
  // Pixel 4 lies in the second 3x3 tile, as 4 % 8 % 3 = 1.
  EXPECT_EQ(swatch.at(4, 4), cellColour(1, 1));
  EXPECT_EQ(rgb.at(10, 10), RGB(10, 0, 0));
  EXPECT_EQ(item.at(90, 5), GetNearestColor(item.context, RGB(128, 128, 255)));
  EXPECT_EQ(item.at(4, 4), cellColour(1, 1));
  releaseDrawingObjects();
  // The brush and bitmap are released first, as they were before the first count. A first count of
  // 0 means that the system does not report the number, and then only the pixel checks apply.
  if (before != 0) EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

}  // namespace
