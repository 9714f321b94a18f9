// The plug-in's resources as the Win32 loaders see them: bitmap sizes and
// colours, cursor sizes and hot spots, and the dialog templates made into
// real (hidden) dialogs. win_tests links the same resource script as the DLL.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/control_ids.h"

namespace {

// Checks the resources linked into the test program by loading them through Win32 and comparing
// them with expected values. Bitmaps and cursors are turned into plain pixel arrays and examined
// there. Dialog templates are checked twice: readTemplate decodes the raw bytes into a
// DialogTemplate that checkControls compares with a table, and checkDialogCreates then builds the
// hidden dialog and compares it with the decoded template. The last test compares the resource
// bytes with those of the library beside the program, so what the other tests establish here holds
// for that library too.
HINSTANCE resources() { return GetModuleHandleA(nullptr); }

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> rgb;  // row by row from the top
  // Does no range check. At width 32 the point (1, 15) is element 15 * 32 + 1 = 481.
  COLORREF at(int x, int y) const { return rgb[y * width + x]; }
};

// Converts a bitmap of whatever depth to 32 bits per pixel, so that callers compare plain colours.
// The bitmap stays the caller's to delete, and may be deleted at once because the result is a
// copy.
Pixels pixelsOf(HBITMAP bitmap) {
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  Pixels p;
  p.width = info.bmWidth;
  p.height = info.bmHeight;
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = p.width;
  // A negative height asks for rows from the top down, the order Pixels::at counts in; a positive
  // one would turn the image upside down.
  header.bmiHeader.biHeight = -p.height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  // At 32 bits a row needs no padding, so width times height elements hold the image exactly.
  std::vector<DWORD> bits(static_cast<size_t>(p.width) * p.height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, p.height, bits.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // The DIB keeps red in the third byte, while COLORREF keeps it in the lowest: 0x00FF8000 becomes
  // RGB(255, 128, 0), which is 0x000080FF.
  for (DWORD b : bits) p.rgb.push_back(RGB((b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF));
  return p;
}

// Sizes of 0 take the bitmap at its stored size, and the DIB section keeps its own colours instead
// of those of the display. Returns null for an unknown id; otherwise the caller deletes the
// bitmap.
HBITMAP loadBitmap(int id) {
  return static_cast<HBITMAP>(
      LoadImageA(resources(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

TEST(Resources, BitmapsHaveTheirSizes) {
  struct Case {
    int id, width, height;
  };
  const Case cases[] = {{105, 188, 27}, {106, 208, 27}, {108, 16, 16}, {109, 16, 16}, {110, 16, 16},
                        {111, 16, 16},  {112, 24, 20},  {113, 24, 20}, {114, 27, 24}, {115, 27, 24},
                        {116, 24, 20},  {117, 24, 20},  {118, 24, 20}, {119, 24, 20}};
  for (const Case& c : cases) {
    HBITMAP bitmap = loadBitmap(c.id);
    // Stops the test here, since the size query below needs a real bitmap.
    ASSERT_NE(bitmap, nullptr) << c.id;
    BITMAP info;
    ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, c.width) << c.id;
    EXPECT_EQ(info.bmHeight, c.height) << c.id;
    DeleteObject(bitmap);
  }
}

TEST(Resources, ToolImagesAreBlackOnWhiteAndTheirActiveFormsInverted) {
  const int pairs[][2] = {{116, 117}, {112, 119}, {113, 118}};  // pencil, dropper, eraser
  for (const auto& pair : pairs) {
    HBITMAP plainBitmap = loadBitmap(pair[0]);
    HBITMAP activeBitmap = loadBitmap(pair[1]);
    const Pixels plain = pixelsOf(plainBitmap);
    const Pixels active = pixelsOf(activeBitmap);
    DeleteObject(plainBitmap);
    DeleteObject(activeBitmap);
    // The loop indexes both arrays with one counter, so a difference in size has to end the test
    // first.
    ASSERT_EQ(plain.rgb.size(), active.rgb.size());
    int black = 0;
    for (size_t i = 0; i < plain.rgb.size(); ++i) {
      const COLORREF c = plain.rgb[i];
      ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << pair[0] << " pixel " << i;
      // Flips the three colour bytes and leaves the top byte zero: black 0x000000 must have become
      // white 0xFFFFFF.
      EXPECT_EQ(active.rgb[i], c ^ 0xFFFFFF) << pair[1] << " pixel " << i;
      black += c == RGB(0, 0, 0);
    }
    // The corner belongs to the background, which tells black on white from white on black; the
    // inversion check alone would pass for both.
    EXPECT_EQ(plain.at(0, 0), RGB(255, 255, 255)) << pair[0];
    EXPECT_GT(black, 30) << pair[0];  // a drawing, not an empty square
  }
}

TEST(Resources, BannersAreBlackAndTheLogoCarriesWhiteLettering) {
  HBITMAP blackBitmap = loadBitmap(105);
  const Pixels black = pixelsOf(blackBitmap);
  DeleteObject(blackBitmap);
  // An assertion rather than an expectation, so one wrong pixel ends the test instead of reporting
  // up to 188 * 27 = 5076 of them.
  for (COLORREF c : black.rgb) ASSERT_EQ(c, RGB(0, 0, 0));

  HBITMAP logoBitmap = loadBitmap(106);
  const Pixels logo = pixelsOf(logoBitmap);
  DeleteObject(logoBitmap);
  // Its right part continues the black of the fill beside it.
  for (int y = 0; y < logo.height; ++y) EXPECT_EQ(logo.at(logo.width - 1, y), RGB(0, 0, 0));
  int white = 0;
  // Counts pure white only; blended edge pixels do not add to it. The bound of 300 is about a
  // twentieth of the 208 * 27 = 5616 pixels.
  for (COLORREF c : logo.rgb) white += c == RGB(255, 255, 255);
  EXPECT_GT(white, 300);
}

TEST(Resources, ArrowsPointTheirWay) {
  // The black of each arrow: wider at its base than at its point.
  auto blackInColumn = [](const Pixels& p, int x) {
    int n = 0;
    // Leaves out two rows at the top and bottom, so that anything drawn along the border is not
    // counted as arrow: a height of 16 gives rows 2 to 13.
    for (int y = 2; y < p.height - 2; ++y) n += p.at(x, y) == RGB(0, 0, 0);
    return n;
  };
  auto blackInRow = [](const Pixels& p, int y) {
    int n = 0;
    for (int x = 2; x < p.width - 2; ++x) n += p.at(x, y) == RGB(0, 0, 0);
    return n;
  };
  HBITMAP down = loadBitmap(108);
  HBITMAP right = loadBitmap(110);
  HBITMAP left = loadBitmap(114);
  const Pixels d = pixelsOf(down), r = pixelsOf(right), l = pixelsOf(left);
  DeleteObject(down);
  DeleteObject(right);
  DeleteObject(left);
  // Row 6 must hold more black than row 9, so the shape narrows downwards. The check that row 9 is
  // not empty keeps a shape that ends before it from passing.
  EXPECT_GT(blackInRow(d, 6), blackInRow(d, 9));
  EXPECT_GT(blackInRow(d, 9), 0);
  EXPECT_GT(blackInColumn(r, 6), blackInColumn(r, 9));
  EXPECT_GT(blackInColumn(r, 9), 0);
  // For the left arrow the comparison runs the other way: column 11 is nearer the base and column
  // 6 nearer the point.
  EXPECT_GT(blackInColumn(l, 11), blackInColumn(l, 6));
  EXPECT_GT(blackInColumn(l, 6), 0);
}

TEST(Resources, CursorsAre32By32WithTheirHotSpotsOnTheDrawing) {
  struct Case {
    int id, x, y;
  };
  const Case cases[] = {{120, 0, 14}, {121, 0, 14}, {101, 1, 15}};
  for (const Case& c : cases) {
    HCURSOR cursor = static_cast<HCURSOR>(
        LoadImageA(resources(), MAKEINTRESOURCEA(c.id), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(cursor, nullptr) << c.id;
    ICONINFO info;
    // GetIconInfo hands out new copies of the bitmaps, which is why both are deleted below in
    // addition to the cursor.
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(c.x)) << c.id;
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(c.y)) << c.id;
    ASSERT_NE(info.hbmMask, nullptr);
    const Pixels mask = pixelsOf(info.hbmMask);
    // A colour cursor has a separate colour bitmap and a mask of normal height. A monochrome one
    // has no colour bitmap and stacks its two masks in one bitmap of double height, 64 rows for a
    // 32-row cursor.
    if (info.hbmColor) {
      BITMAP colour;
      GetObjectA(info.hbmColor, sizeof colour, &colour);
      EXPECT_EQ(colour.bmWidth, 32);
      EXPECT_EQ(colour.bmHeight, 32);
      EXPECT_EQ(mask.height, 32);
      DeleteObject(info.hbmColor);
    } else {
      EXPECT_EQ(mask.height, 64);  // AND mask over XOR image
    }
    EXPECT_EQ(mask.width, 32) << c.id;
    // The AND mask is clear where the cursor shows a pixel: the hot spot is part of it.
    EXPECT_EQ(mask.at(c.x, c.y), RGB(0, 0, 0)) << c.id;
    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);
  }
}

//--- Dialog templates, read from the resource as the dialog manager reads it

struct TemplateItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  // In dialog units, which depend on the dialog's font, not in pixels.
  int x = 0, y = 0, w = 0, h = 0;
  int id = 0;
  std::string className;
  std::string text;  // Windows-1252; "#n" for an ordinal (an image's resource id)
};

// Holds the decoded values the tests compare. Font and point size keep their defaults if the
// template names no font, and readTemplate appends to items, so each call needs a fresh object.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  int w = 0, h = 0;
  std::string caption;
  std::string font;
  int pointSize = 0;
  std::vector<TemplateItem> items;
};

// Walks through a template by moving one pointer forward with every read. It knows neither the
// field names nor the end of the data, so the caller must read or skip every field in its stored
// order; one missed field shifts all that follow.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* data) : p_(data) {}
  WORD word() {
    WORD v;
    // Copied bytewise because a field may lie at an address that does not suit its type.
    memcpy(&v, p_, 2);
    p_ += 2;
    return v;
  }
  DWORD dword() {
    DWORD v;
    memcpy(&v, p_, 4);
    p_ += 4;
    return v;
  }
  // Positions and sizes are signed: the word 0xFFFF has to come out as -1, not 65535.
  int16_t shortValue() { return static_cast<int16_t>(word()); }
  // A string or an ordinal (0xFFFF then the number), or nothing.
  std::string textOrOrdinal() {
    // The first word decides the form. Zero is an empty string and uses up only that word; 0xFFFF
    // is followed by one number, so 0xFFFF 0x006A gives "#106"; anything else is the first
    // character of a zero-terminated wide string.
    const WORD first = word();
    if (first == 0xFFFF) return "#" + std::to_string(word());
    std::wstring wide;
    for (WORD c = first; c != 0; c = word()) wide.push_back(static_cast<wchar_t>(c));
    if (wide.empty()) return "";
    char text[512] = {};
    // The length passed does not include a terminator, so none is written; the zeroed buffer with
    // its last byte held back supplies it.
    WideCharToMultiByte(1252, 0, wide.c_str(), static_cast<int>(wide.size()), text, sizeof text - 1,
                        nullptr, nullptr);
    return text;
  }
  // Moves to the next multiple of four counted from the start of the template: offset 30 becomes
  // 32, and 32 stays.
  void alignToDword(const BYTE* base) {
    while ((p_ - base) % 4) ++p_;
  }
  const BYTE* position() const { return p_; }
  void skip(int n) { p_ += n; }

 private:
  const BYTE* p_;
};

// Brings the ways of naming a window class to one spelling for the tables. Ordinals count from
// 0x80, so "#128" gives "Button" and "#133" gives "ComboBox"; names are matched without regard to
// case. An unknown name or number comes back unchanged.
std::string className(const std::string& raw) {
  static const char* const ordinals[] = {"Button",  "Edit",      "Static",
                                         "ListBox", "ScrollBar", "ComboBox"};
  if (raw.size() > 1 && raw[0] == '#') {
    const int n = std::stoi(raw.substr(1)) - 0x80;
    if (n >= 0 && n < 6) return ordinals[n];
  }
  std::string lower = raw;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (const char* name : ordinals) {
    std::string l = name;
    for (char& c : l) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (l == lower) return name;
  }
  return raw;
}

// Decodes the fields in exactly the order they are stored, including those it throws away. Returns
// false if the resource is absent or is not in the extended format, which begins with the words 1
// and 0xFFFF.
bool readTemplate(const char* name, DialogTemplate& t) {
  HRSRC found = FindResourceA(resources(), name, MAKEINTRESOURCEA(5));  // RT_DIALOG
  if (!found) return false;
  const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(resources(), found)));
  TemplateReader r(base);
  if (r.word() != 1 || r.word() != 0xFFFF) return false;  // DIALOGEX only
  r.dword();                                              // help id
  t.exStyle = r.dword();
  t.style = r.dword();
  const int count = r.word();
  // The dialog's own position is read only to get past it.
  r.shortValue();
  r.shortValue();
  t.w = r.shortValue();
  t.h = r.shortValue();
  r.textOrOrdinal();  // menu
  r.textOrOrdinal();  // class
  t.caption = r.textOrOrdinal();
  // The font fields exist only with this style bit. Reading them without it would consume the
  // start of the first control.
  if (t.style & DS_SETFONT) {
    t.pointSize = r.word();
    // Weight, then one byte each for italic and character set, none of which is kept.
    r.word();
    r.skip(2);
    t.font = r.textOrOrdinal();
  }
  for (int i = 0; i < count; ++i) {
    // Every control starts on a four-byte boundary, while the texts before it may end on any even
    // offset.
    r.alignToDword(base);
    TemplateItem item;
    r.dword();  // help id
    item.exStyle = r.dword();
    item.style = r.dword();
    item.x = r.shortValue();
    item.y = r.shortValue();
    item.w = r.shortValue();
    item.h = r.shortValue();
    // The id is stored as 32 bits, so 0xFFFFFFFF turns into the -1 that the tables use for plain
    // labels.
    item.id = static_cast<int>(r.dword());
    item.className = className(r.textOrOrdinal());
    item.text = r.textOrOrdinal();
    // The word gives the number of bytes that follow; it is read first, and the skip then starts
    // behind it.
    r.skip(r.word());  // creation data
    t.items.push_back(item);
  }
  return true;
}

// One expected control. Style bits named in neither style nor noStyle are left open, whereas
// exStyle has to match in full.
struct Control {
  int id;
  const char* className;
  const char* text;  // "*": any text of our own
  int x, y, w, h;
  DWORD style;    // bits that must be set
  DWORD noStyle;  // bits that must be clear
  DWORD exStyle;
};

// Returns the first match, or null. The pointer leads into t.items and holds only while that
// vector is unchanged.
const TemplateItem* findItem(const DialogTemplate& t, const Control& c) {
  for (const TemplateItem& item : t.items) {
    // The statics of id -1 are told apart by their place.
    if (item.id == c.id && (c.id != -1 || (item.x == c.x && item.y == c.y))) return &item;
  }
  return nullptr;
}

void checkControls(const DialogTemplate& t, const std::vector<Control>& controls) {
  // The loop below finds missing controls; this count finds surplus ones.
  EXPECT_EQ(t.items.size(), controls.size());
  for (const Control& c : controls) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.text);
    const TemplateItem* item = findItem(t, c);
    // Returns from this function only: the remaining controls go unchecked, but the calling test
    // carries on.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->className, c.className);
    // For these texts only a length above ten characters is required, not the wording.
    if (std::string(c.text) == "*") {
      EXPECT_GT(item->text.size(), 10u);
    } else {
      EXPECT_EQ(item->text, c.text);
    }
    EXPECT_EQ(item->x, c.x);
    EXPECT_EQ(item->y, c.y);
    EXPECT_EQ(item->w, c.w);
    EXPECT_EQ(item->h, c.h);
    EXPECT_EQ(item->style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(item->style & c.style, c.style) << std::hex << item->style;
    EXPECT_EQ(item->style & c.noStyle, 0u) << std::hex << item->style;
    EXPECT_EQ(item->exStyle, c.exStyle) << std::hex << item->exStyle;
  }
}

// Returning FALSE leaves every message to the dialog manager's default handling, so the dialog
// shows what the template alone produces.
INT_PTR CALLBACK silentProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The template made into a real dialog, hidden: every control is created.
void checkDialogCreates(const char* name, const DialogTemplate& t) {
  HWND dialog = CreateDialogParamA(resources(), name, nullptr, silentProc, 0);
  ASSERT_NE(dialog, nullptr) << name << ", error " << GetLastError();
  EXPECT_FALSE(IsWindowVisible(dialog));
  int children = 0;
  // Visits direct children only, which are the controls made from the template.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    ++children;
  EXPECT_EQ(children, static_cast<int>(t.items.size()));
  for (const TemplateItem& item : t.items) {
    // Labels share the id -1, so a lookup by id could not tell them apart; the count above covers
    // them.
    if (item.id != -1) EXPECT_NE(GetDlgItem(dialog, item.id), nullptr) << name << " " << item.id;
  }
  RECT client;
  GetClientRect(dialog, &client);
  RECT size = {0, 0, t.w, t.h};
  // Converts the template's size to pixels with this dialog's own font. The template describes the
  // client area, so caption and border play no part in the comparison.
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  // The images of the banners are loaded at their pixel sizes.
  for (const TemplateItem& item : t.items) {
    // The static types are numbers in the low bits, not separate flags, so they are compared under
    // the mask. Other classes use the same bits for other things, hence the class test.
    if ((item.style & SS_TYPEMASK) != SS_BITMAP || item.className != "Static") continue;
    // Only borrows the handle from the control, so the image is not deleted here.
    auto image = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageA(dialog, item.id, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(image, nullptr) << item.id;
    BITMAP info;
    GetObjectA(image, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, item.text == "#106" ? 208 : 188) << item.id;
    EXPECT_EQ(info.bmHeight, 27);
  }
  DestroyWindow(dialog);
}

void checkFont(const DialogTemplate& t) {
  EXPECT_EQ(t.font, "MS Sans Serif");
  EXPECT_EQ(t.pointSize, 8);
}

constexpr DWORD kOwnerDraw = BS_OWNERDRAW;
constexpr DWORD kFlat = BS_OWNERDRAW | BS_FLAT;
constexpr DWORD kTransparent = WS_EX_TRANSPARENT;
// The same bits with which RealListWindow creates its list box, so the tests on that window match
// the dialog only while the two agree.
constexpr DWORD kList = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY |
                        LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
constexpr DWORD kTableCombo = CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT;
constexpr DWORD kCombo = kTableCombo | WS_VSCROLL;

TEST(Resources, MainDialogTemplateHoldsEveryControl) {
  DialogTemplate t;
  ASSERT_TRUE(readTemplate("DITHERPARAM", t));
  EXPECT_EQ(t.w, 327);
  EXPECT_EQ(t.h, 159);
  EXPECT_EQ(t.caption, "");
  checkFont(t);
  // WS_CAPTION consists of two bits, so the masked value is compared with the full pattern rather
  // than with zero.
  EXPECT_EQ(t.style & (WS_CAPTION | DS_MODALFRAME), static_cast<DWORD>(WS_CAPTION | DS_MODALFRAME));
  EXPECT_EQ(t.style & (WS_SYSMENU | WS_VISIBLE), 0u);

  const char* sizes[] = {"2x2", "3x3", "4x4", "5x5", "6x6", "7x7", "8x8"};
  const int widths[] = {23, 25, 23, 26, 25, 24, 25};
  std::vector<Control> controls = {
      {IDOK, "Button", "&F\xFCllen", 68, 140, 40, 12, BS_DEFPUSHBUTTON, 0, 0},
      {IDCANCEL, "Button", "Abbrechen", 3, 140, 61, 12, 0, BS_DEFPUSHBUTTON, 0},
      {IDC_RENAME, "Button", "Umbenennen...", 3, 124, 61, 12, WS_GROUP, 0, 0},
      {IDC_NEW, "Button", "&Neu", 68, 124, 40, 12, 0, 0, 0},
      {IDC_PATTERN_LIST, "ListBox", "", 7, 37, 100, 82, kList, LBS_SORT | LBS_OWNERDRAWVARIABLE, 0},
      {IDC_COLLECTION_COMBO, "ComboBox", "", 7, 23, 100, 30, kCombo, CBS_SORT, 0},
      {IDC_COLORTABLE_COMBO, "ComboBox", "", 224, 22, 97, 30, kTableCombo, CBS_SORT | WS_VSCROLL,
       0},
      {IDC_GRID, "Button", "grid", 125, 23, 60, 60, kOwnerDraw | WS_DISABLED, 0, 0},
      {IDC_COLOR_TABLE, "Button", "color table", 224, 36, 96, 96, kOwnerDraw | WS_DISABLED, 0, 0},
      {IDC_PATTERN_SWATCH, "Button", "pattern", 127, 114, 32, 30, kOwnerDraw, WS_DISABLED, 0},
      {IDC_RGB_SWATCH, "Button", "rgb", 184, 114, 34, 32, kOwnerDraw, WS_DISABLED, 0},
      {IDC_BANNER_LEFT, "Static", "#106", 0, 0, 139, 17, SS_BITMAP, 0, 0},
      {IDC_BANNER_RIGHT, "Static", "#105", 201, 0, 125, 17, SS_BITMAP | SS_RIGHTJUST, 0,
       kTransparent},
      {IDC_BANNER_FILL, "Static", "", 113, 0, 89, 17, SS_BLACKRECT, 0, 0},
      {IDC_GENERATE, "Button", "&G", 163, 122, 14, 12, kFlat, 0, kTransparent},
      {IDC_TOOL_PENCIL, "Button", "P", 127, 85, 13, 11, kFlat, 0, kTransparent},
      {IDC_TOOL_DROPPER, "Button", "D", 140, 85, 13, 11, kFlat, 0, kTransparent},
      {IDC_TOOL_ERASER, "Button", "E", 152, 85, 13, 11, kFlat, 0, kTransparent},
      {IDC_EXPAND, "Button", "", 97, 3, 9, 9, kFlat, 0, kTransparent},
      {IDC_SEPARATOR, "Static", "", 116, 21, 1, 135, SS_GRAYFRAME | SS_SUNKEN, 0, 0},
      {-1, "Static", "F\xFCllen mit", 127, 106, 35, 8, 0, 0, kTransparent},
      {-1, "Static", "RGB", 184, 106, 32, 8, 0, 0, kTransparent},
  };
  // Adds the seven size buttons, which need consecutive ids from IDC_SIZE_2X2 on. Each sits 8
  // units below the last: y is 23 for k = 0 and 71 for k = 6.
  for (int k = 0; k < 7; ++k) {
    // One group: WS_GROUP on 2x2 only; "Umbenennen..." starts the next one.
    controls.push_back({IDC_SIZE_2X2 + k, "Button", sizes[k], 189, 23 + 8 * k, widths[k], 8,
                        static_cast<DWORD>(BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0)),
                        k == 0 ? 0u : static_cast<DWORD>(WS_GROUP), kTransparent});
  }
  checkControls(t, controls);
  for (const TemplateItem& item : t.items) {
    // The button type is a number in the low four bits, so the bit test in checkControls is not
    // enough: an owner-drawn button, 0xB, also contains all bits of an automatic radio button,
    // 0x9.
    if (item.id >= IDC_SIZE_2X2 && item.id <= IDC_SIZE_8X8)
      EXPECT_EQ(item.style & 0xF, static_cast<DWORD>(BS_AUTORADIOBUTTON)) << item.id;
    // For the list, 0x1 means that it notifies its parent and that the sort bit 0x2 is clear.
    if (item.id == IDC_PATTERN_LIST || item.id == IDC_COLLECTION_COMBO)
      EXPECT_EQ(item.style & 0x3, item.id == IDC_PATTERN_LIST ? 0x1u : 0x3u);  // notify / drop list
  }
  checkDialogCreates("DITHERPARAM", t);
}

TEST(Resources, PatternListKeepsTheOrderItIsGiven) {
  HWND dialog = CreateDialogParamA(resources(), "DITHERPARAM", nullptr, silentProc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, IDC_PATTERN_LIST);
  // Byte order, as the core keeps it: «B» before «a», «Zebra» before «ähnlich».
  const char* names[] = {"B", "Zebra", "a", "\xE4hnlich"};
  // Adding appends only while the list does not sort; a sorting list would place each name by its
  // own comparison, and the indices below would no longer fit.
  for (const char* name : names)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  for (int i = 0; i < 4; ++i) {
    char text[32] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, names[i]);
  }
  DestroyWindow(dialog);
}

TEST(Resources, NameDialogTemplates) {
  // The first pair spells out its type because the loop's element type is deduced from it; a bare
  // braced pair gives the compiler nothing to deduce from.
  for (auto [name, caption] : {std::pair<const char*, const char*>{"DIALOG_NEW", "Neu..."},
                               {"DIALOG_RENAME", "Umbenennen..."}}) {
    SCOPED_TRACE(name);
    DialogTemplate t;
    ASSERT_TRUE(readTemplate(name, t));
    EXPECT_EQ(t.w, 187);
    EXPECT_EQ(t.h, 71);
    EXPECT_EQ(t.caption, caption);
    checkFont(t);
    EXPECT_EQ(t.style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
    checkControls(t, {
                         {IDOK, "Button", "OK", 129, 7, 50, 14, BS_DEFPUSHBUTTON, 0, 0},
                         {IDCANCEL, "Button", "Abbrechen", 129, 24, 50, 14, 0, BS_DEFPUSHBUTTON, 0},
                         {IDC_NAME_EDIT, "Edit", "", 12, 47, 165, 13,
                          ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 0},
                         {-1, "Static", "Geben Sie den neuen Namen ein:", 12, 34, 115, 10, 0, 0, 0},
                     });
    checkDialogCreates(name, t);
  }
}

TEST(Resources, AboutBoxTemplate) {
  DialogTemplate t;
  ASSERT_TRUE(readTemplate("DIALOG_ABOUT", t));
  EXPECT_EQ(t.w, 207);
  EXPECT_EQ(t.h, 102);
  checkFont(t);
  EXPECT_NE(t.style & DS_MODALFRAME, 0u);
  // Only the full pair of caption bits is ruled out; one of them alone, such as a plain border,
  // would pass.
  EXPECT_NE(t.style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_EQ(t.style & WS_SYSMENU, 0u);
  checkControls(t, {
                       {IDOK, "Button", "OK", 143, 81, 50, 14, BS_DEFPUSHBUTTON, 0, 0},
                       {IDC_BANNER_LEFT, "Static", "#106", 0, 0, 139, 17, SS_BITMAP, 0, 0},
                       {IDC_BANNER_FILL, "Static", "", 118, 0, 89, 17, SS_BLACKRECT, 0, 0},
                       {-1, "Static",
                        "Ein Zusatzmodul zur Erstellung von Dither-Mustern mit eingeschr\xE4nkten "
                        "Farbpaletten.",
                        14, 37, 138, 25, 0, 0, 0},
                       {-1, "Static", "v 1.1    (10.1.97)", 1, 92, 53, 8, 0, 0, 0},
                       {-1, "Static", "*", 14, 23, 172, 8, 0, 0, 0},
                       {-1, "Static", "*", 14, 67, 172, 8, 0, 0, 0},
                   });
  checkDialogCreates("DIALOG_ABOUT", t);
}

// The library beside win_tests.exe, as a data file (its load hook does not run).
struct PluginLibrary {
  HMODULE module = nullptr;
  PluginLibrary() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    // Keeps the folder with its backslash and replaces the program's name, so "C:\t\win_tests.exe"
    // leads to "C:\t\Patchwerk.qpf".
    p = p.substr(0, p.find_last_of('\\') + 1) + "Patchwerk.qpf";
    module = LoadLibraryExA(p.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~PluginLibrary() {
    if (module) FreeLibrary(module);
  }
};

// Copies a resource with its stored length, so zero bytes inside it survive. An absent resource
// gives an empty string.
std::string resourceBytes(HMODULE module, const char* name, const char* type) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return "";
  const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return std::string(data, SizeofResource(module, found));
}

TEST(Resources, PluginLibraryCarriesTheSameResources) {
  PluginLibrary plugin;
  if (!plugin.module) GTEST_SKIP() << "Patchwerk.qpf is not built beside the tests";
  std::vector<std::pair<const char*, const char*>> wanted = {
      {"DITHERPARAM", RT_DIALOG},
      {"DIALOG_NEW", RT_DIALOG},
      {"DIALOG_RENAME", RT_DIALOG},
      {"DIALOG_ABOUT", RT_DIALOG},
  };
  for (int id : {105, 106, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119})
    wanted.push_back({MAKEINTRESOURCEA(id), RT_BITMAP});
  for (int id : {101, 120, 121}) wanted.push_back({MAKEINTRESOURCEA(id), RT_GROUP_CURSOR});
  for (const auto& [name, type] : wanted) {
    const std::string ours = resourceBytes(resources(), name, type);
    // Without this check a resource absent from both modules would compare as equal. The name may
    // be a small number in a pointer, so it is printed as a number and not read as text.
    ASSERT_FALSE(ours.empty()) << reinterpret_cast<uintptr_t>(name);
    EXPECT_EQ(resourceBytes(plugin.module, name, type), ours)
        << (IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<uintptr_t>(name)) : name);
  }
  // The cursor images themselves, with their hot spots.
  HCURSOR cursor = static_cast<HCURSOR>(
      LoadImageA(plugin.module, MAKEINTRESOURCEA(120), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  // The group resource compared above lists the cursor's images but not their hot spots, so one
  // cursor is loaded from the library; (0, 14) is also what the cursor test expects for id 120.
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 14u);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyCursor(cursor);
}

}  // namespace
