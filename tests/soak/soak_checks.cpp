#include "tests/soak/soak_checks.h"

#include <cstdio>
#include <set>

#include "host/steer_driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/soak/soak_names.h"
#include "ui/control_ids.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

std::string number(int n) { return std::to_string(n); }

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string describeRect(const RECT& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(v));
  return text;
}

std::string checkList(HWND dialog, const Model& m) {
  const ListView view = readList(dialog, IDC_PATTERN_LIST);
  std::vector<std::string> shown;
  for (const ListItem& item : view.items) shown.push_back(item.text);
  for (size_t i = 1; i < shown.size(); ++i)
    if (comparePatternOrder(shown[i - 1], shown[i]) >= 0)
      return "the list is not in name order with unique names at item " + number(int(i)) + ": " +
             describeNames(shown);
  if (shown != patternNames(m))
    return "the list shows " + describeNames(shown) + ", expected " +
           describeNames(patternNames(m));
  for (size_t i = 0; i < view.items.size(); ++i) {
    const bool expected = m.selected.count(m.patterns[i].id) > 0;
    if (view.items[i].selected != expected)
      return "list item " + number(int(i)) + " '" + shown[i] + "' is " +
             (expected ? "not selected" : "selected") + " (caret " + number(view.caret) + ")";
  }
  if (!m.patterns.empty() && view.caret != positionOf(m, m.caret))
    return "the list's caret is at item " + number(view.caret) + ", expected " +
           number(positionOf(m, m.caret));
  return std::string();
}

// The dialog keeps the keyboard focus on its own window, so that every
// shortcut reaches it.
std::string checkFocus(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info))
    return "no focus information";
  if (info.hwndFocus == dialog) return std::string();
  char name[64] = {};
  GetClassNameA(info.hwndFocus, name, sizeof name);
  return std::string("the keyboard focus is on ") + (info.hwndFocus ? name : "no window") + " " +
         number(GetDlgCtrlID(info.hwndFocus)) + " '" + windowText(info.hwndFocus) +
         "', not on the dialog";
}

std::string checkCombo(HWND dialog, int id, const std::vector<std::string>& expected, int selected,
                       const char* what) {
  const ComboView view = readCombo(dialog, id);
  if (view.items != expected)
    return std::string("the ") + what + " drop-down holds " + describeNames(view.items) +
           ", expected " + describeNames(expected);
  if (view.selected != selected)
    return std::string("the ") + what + " drop-down shows item " + number(view.selected) +
           ", expected " + number(selected);
  return std::string();
}

std::string checkRadios(HWND dialog, const Model& m) {
  int checked = 0;
  for (int id = IDC_SIZE_2X2; id <= IDC_SIZE_8X8; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) ++checked;
  if (checked != 1) return number(checked) + " size radios are checked";
  const int size = checkedRadio(dialog, IDC_SIZE_2X2, IDC_SIZE_8X8) - 1;
  if (size != m.radio)
    return "the size radio " + number(size) + "x" + number(size) + " is checked, expected " +
           number(m.radio) + "x" + number(m.radio);
  return std::string();
}

std::string checkPlace(HWND dialog, const Model& m, WindowPlaces& places) {
  const RECT r = windowRect(dialog);
  if (m.expanded) {
    if (!sameRect(r, places.expanded))
      return "the expanded dialog is at " + describeRect(r) + ", it opened at " +
             describeRect(places.expanded);
    return std::string();
  }
  const RECT& e = places.expanded;
  if (r.left != e.left || r.top != e.top || r.bottom != e.bottom || r.right >= e.right)
    return "the collapsed dialog is at " + describeRect(r) + ", expanded " + describeRect(e);
  if (!places.collapsedKnown) {
    places.collapsed = r;
    places.collapsedKnown = true;
  } else if (!sameRect(r, places.collapsed)) {
    return "the collapsed dialog is at " + describeRect(r) + ", first collapsed at " +
           describeRect(places.collapsed);
  }
  return std::string();
}

// The grid shows the caret's pattern: its cells within its size, white
// beyond and where a cell was never painted. The palette frames the
// selected colour, and only that.
std::string checkScreen(HWND dialog, const Model& m) {
  Screenshot shot;
  if (!captureWindow(dialog, shot)) return "no screenshot of the dialog";
  const int caret = positionOf(m, m.caret);
  if (caret >= 0) {
    const Pattern& p = m.patterns[caret];
    const int d = gridPitch(dialog);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) {
        const bool inside = x < p.size && y < p.size;
        const uint32_t want = inside && p.cells.index[x][y] != -1 ? p.cells.rgb[x][y] : kWhite;
        const uint32_t got =
            controlPixel(shot, dialog, IDC_GRID, x * d + d / 2 + 1, y * d + d / 2 + 1);
        if (got != want)
          return "grid cell " + number(x) + "," + number(y) + " of '" + p.name + "' shows " +
                 hex(got) + ", expected " + hex(want);
      }
  }
  const int size = paletteCellSize(dialog);
  const int gap = size / 2 + 1;  // from a cell's middle to the frame on its left
  const POINT selected = paletteCellLocal(dialog, m.selectedColor);
  if (controlPixel(shot, dialog, IDC_COLOR_TABLE, selected.x - gap, selected.y) != 0)
    return "the palette shows no frame at the selected colour " + number(m.selectedColor);
  // A cell away from the frame: not the next one on its row, whose left gap is the frame's right
  // line.
  int other = (m.selectedColor + 37) % 256;
  if (other == m.selectedColor + 1) other = (other + 37) % 256;
  const POINT away = paletteCellLocal(dialog, other);
  if (controlPixel(shot, dialog, IDC_COLOR_TABLE, away.x - gap, away.y) == 0)
    return "the palette frames colour " + number(other) + " too; the selected one is " +
           number(m.selectedColor);
  return std::string();
}

bool sameCells(const Pattern& want, const FilePattern& got, std::string& why) {
  if (got.name != want.name) {
    why = "name '" + got.name + "', expected '" + want.name + "'";
    return false;
  }
  if (got.size != want.size) {
    why = "'" + want.name + "' has size " + number(got.size) + ", expected " + number(want.size);
    return false;
  }
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (got.colorIndex[x][y] != want.cells.index[x][y] ||
          got.color[x][y] != want.cells.rgb[x][y]) {
        why = "'" + want.name + "' cell " + number(x) + "," + number(y) + " is " +
              number(got.colorIndex[x][y]) + "/" + hex(got.color[x][y]) + ", expected " +
              number(want.cells.index[x][y]) + "/" + hex(want.cells.rgb[x][y]);
        return false;
      }
  return true;
}

// A collection file: empty (as made), or version 2 and whole records.
std::string checkFile(const std::string& path, const std::vector<Pattern>& want) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  std::vector<FilePattern> got;
  if (!bytes.empty()) {
    if (bytes.size() < 4 || bytes[0] || bytes[1] || bytes[2] || bytes[3] != 2)
      return "does not start with version 2";
    if (!readCollectionFile(path, got)) return "is " + number(int(bytes.size())) + " bytes long";
  }
  if (got.size() != want.size())
    return "holds " + number(int(got.size())) + " patterns, expected " + number(int(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    std::string why;
    if (!sameCells(want[i], got[i], why)) return "record " + number(int(i)) + ": " + why;
  }
  return std::string();
}

}  // namespace

std::string describeNames(const std::vector<std::string>& names) {
  std::string text = "[";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", '" : "'") + names[i] + "'";
  return text + "]";
}

std::string checkDialog(HWND dialog, const Model& m, WindowPlaces& places, bool screen) {
  std::string problem = checkFocus(dialog);
  if (problem.empty()) problem = checkList(dialog, m);
  if (problem.empty()) {
    std::vector<std::string> items = m.collections;
    for (const char* command : {"-----------------------", "Neue Sammlung...",
                                "Sammlung neu benennen...", "Sammlung l\xF6schen..."})
      items.push_back(command);
    problem = checkCombo(dialog, IDC_COLLECTION_COMBO, items, m.current, "collection");
  }
  if (problem.empty()) {
    std::vector<std::string> items;
    for (const ColourTable& t : m.tables) items.push_back(t.name);
    items.push_back("-----------------------");
    items.push_back("Farbtabelle laden...");
    problem = checkCombo(dialog, IDC_COLORTABLE_COMBO, items, m.table, "colour table");
  }
  if (problem.empty()) problem = checkRadios(dialog, m);
  if (problem.empty()) problem = checkPlace(dialog, m, places);
  if (problem.empty() && screen && m.expanded) problem = checkScreen(dialog, m);
  return problem;
}

std::string checkCollectionFiles(const std::string& folder, const Model& m) {
  std::set<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return "the collections folder cannot be listed";
  do {
    const std::string name = data.cFileName;
    // The folder's lock file stays once a save has locked it.
    if (name != "." && name != ".." && name != "Patchwerk-Speichern.lock") found.insert(name);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  std::set<std::string> expected;
  for (const auto& entry : m.disk) expected.insert(entry.first + ".col");
  if (found != expected)
    return "the collections folder holds " +
           describeNames(std::vector<std::string>(found.begin(), found.end())) + ", expected " +
           describeNames(std::vector<std::string>(expected.begin(), expected.end()));
  for (const auto& entry : m.disk) {
    const std::string problem = checkFile(folder + "\\" + entry.first + ".col", entry.second);
    if (!problem.empty()) return "the file of '" + entry.first + "' " + problem;
  }
  return std::string();
}

std::string checkPreferences(const std::string& pluginFolder, const Model& m) {
  const std::vector<uint8_t> bytes = readWholeFile(pluginFolder + "\\Patchwerk-Voreinstellungen");
  const std::string text(bytes.begin(), bytes.end());
  const std::string want = "LastCollection: " + m.lastCollection;
  if (text != want + "\n" && text != want + "\r\n")
    return "the preferences file holds '" + text + "', expected the line '" + want + "'";
  return std::string();
}

std::string checkFill(const std::string& imagePath, const Pattern& chosen) {
  Image image;
  if (!readImage(imagePath, image)) return "no filled image";
  // Every cell is written with the colour it holds, one never painted too
  // (the editor draws those white, the fill does not).
  const int n = chosen.size;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t want = chosen.cells.rgb[x % n][y % n];
      if (imagePixel(image, x, y) != want)
        return "the image is not filled with '" + chosen.name + "': pixel " + number(x) + "," +
               number(y) + " is " + hex(imagePixel(image, x, y)) + ", the cell holds " + hex(want);
    }
  return std::string();
}
