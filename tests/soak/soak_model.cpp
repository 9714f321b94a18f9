/*
 * Replays user actions on a plain Model, giving the soak a state to compare with the real dialog.
 * An edit goes first into the working grid, then through commit into the pattern named by
 * currentId, and reaches the disk map only when saveCurrent finds the dirty flag set. Moving to
 * another item goes through loadCaret, which takes the grid and size from the caret's pattern.
 * Patterns are found by id, since sorting and erasing change their positions. Ids come from a
 * counter that is never reset here, so an id left over from an earlier read matches no pattern.
 */
#include "tests/soak/soak_model.h"

#include <algorithm>

#include "support/sort.h"
#include "tests/soak/soak_names.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Counted in bytes. addPattern and applyRename cut longer names to this length.
constexpr size_t kMaxName = 31;

//--- ranking colours ------------------------------------------------------------------

struct Distance {
  int32_t index;
  int32_t distance;
};

// Subtraction cannot overflow here: a squared distance lies between 0 and 3 * 255 * 255 = 195075.
int32_t compareDistances(uintptr_t, const void* a, const void* b) {
  return static_cast<const Distance*>(a)->distance - static_cast<const Distance*>(b)->distance;
}

int32_t squaredDistance(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t d =
        static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The two nearest palette indexes: an equal colour serves as both; among
// equally near ones the order is the plug-in's one sort's, which is part of
// the behaviour, so the soak ranks with that sort. False for an empty table.
bool rankTwo(const ColourTable& table, uint32_t rgb, int& first, int& second) {
  const int count = static_cast<int>(table.colors.size());
  if (count == 0) return false;
  std::vector<Distance> entries;
  for (int i = 0; i < count; ++i) {
    // An exact match ends the search at once, so of several equal colours the lowest index wins.
    // In the web palette black is found at 215, not at one of the black entries from 216 on.
    if (table.colors[i] == rgb) {
      first = second = i;
      return true;
    }
    entries.push_back({i, squaredDistance(table.colors[i], rgb)});
  }
  sortRecords(entries.data(), static_cast<uint32_t>(count), sizeof(Distance), compareDistances, 0);
  first = entries[0].index;
  // A table of one colour has no runner-up, so that colour serves as both.
  second = count > 1 ? entries[1].index : first;
  return true;
}

//--- the list ---------------------------------------------------------------------------

void sortPatterns(Model& m) {
  // Stable, so patterns that compare equal keep the order they had before.
  std::stable_sort(m.patterns.begin(), m.patterns.end(), [](const Pattern& a, const Pattern& b) {
    return comparePatternOrder(a.name, b.name) < 0;
  });
}

// A position outside the list still clears the selection but leaves the caret as it was.
void selectOnly(Model& m, int position) {
  m.selected.clear();
  if (position < 0 || position >= static_cast<int>(m.patterns.size())) return;
  m.selected.insert(m.patterns[position].id);
  m.caret = m.patterns[position].id;
}

void selectOnlyId(Model& m, int id) { selectOnly(m, positionOf(m, id)); }

// The editor's work written into the pattern it shows, which becomes the
// only selected item.
void commit(Model& m) {
  // currentId can outlive its pattern, for example after the last one is deleted. The work then
  // has nowhere to go and nothing becomes dirty.
  Pattern* p = patternById(m, m.currentId);
  if (!p) return;
  selectOnlyId(m, p->id);
  p->cells = m.work;
  p->size = m.currentSize;
  m.dirty = true;
}

void addPattern(Model& m, const std::string& name) {
  Pattern p;
  p.name = name.substr(0, kMaxName);
  p.size = m.currentSize;
  p.cells = m.work;
  p.id = ++m.nextId;
  m.currentId = p.id;
  m.patterns.push_back(p);
  sortPatterns(m);
  // The local copy supplies the id, because the sort may have moved the new pattern anywhere in
  // the list.
  selectOnlyId(m, p.id);
  m.dirty = true;
}

// The patterns of the current collection's file, in name order, with fresh ids.
void readCurrent(Model& m) {
  m.patterns = m.disk[m.collections[m.current]];
  for (Pattern& p : m.patterns) p.id = ++m.nextId;
  sortPatterns(m);
  m.selected.clear();
  m.caret = m.patterns.empty() ? 0 : m.patterns.front().id;
}

// Makes a collection current; with items, item 0 joins the selection and
// is loaded.
void switchTo(Model& m, int position, bool load, bool remember, bool redraw) {
  const int last = static_cast<int>(m.collections.size()) - 1;
  // Positions are clamped, so newCollection can pass 999 to reach the collection it has just
  // appended.
  m.current = position < 0 ? 0 : position > last ? last : position;
  if (load) readCurrent(m);
  if (!m.patterns.empty()) {
    m.selected.insert(m.patterns.front().id);
    m.caret = m.patterns.front().id;
    loadCaret(m, redraw);
  }
  if (remember) m.lastCollection = m.collections[m.current];
}

// Acts on the caret's pattern. Shrinking changes only the size, and the cells outside it keep
// their contents. Growing clears the cells that come into view: from 2 to 4, the 12 cells with x
// or y of at least 2, so older contents there do not reappear.
void resizePattern(Model& m, int size, bool clearNew) {
  Pattern* p = patternById(m, m.caret);
  if (!p || p->size == size) return;
  const int old = p->size;
  p->size = size;
  if (size > old && clearNew) {
    const Grid cleared = clearedGrid();
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y)
        if (x >= old || y >= old) {
          m.work.index[x][y] = cleared.index[x][y];
          m.work.rgb[x][y] = cleared.rgb[x][y];
        }
    p->cells = m.work;
  }
  m.dirty = true;
  m.currentSize = size;
  m.radio = size;
}

bool selectColor(Model& m, int index) {
  if (index == m.selectedColor || index < 0 ||
      index >= static_cast<int>(currentTable(m).colors.size()))
    return false;
  m.selectedColor = index;
  return true;
}

}  // namespace

Grid unpaintedGrid() {
  Grid g;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      g.index[x][y] = -1;
      g.rgb[x][y] = 0;
    }
  return g;
}

Grid clearedGrid() {
  Grid g;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      g.index[x][y] = 0;
      g.rgb[x][y] = kWhite;
    }
  return g;
}

ColourTable webPalette() {
  ColourTable t;
  t.name = "Web-Palette";
  for (int k = 0; k < 256; ++k) {
    if (k >= 216) {
      t.colors.push_back(0);
      continue;
    }
    // Red changes slowest and blue fastest, in steps of 51 down from 255. Index 0 is white, index
    // 37 gives 204, 255, 204, and index 215 is black.
    const uint32_t r = 255 - 51 * (k / 36), g = 255 - 51 * ((k / 6) % 6), b = 255 - 51 * (k % 6);
    t.colors.push_back((r << 16) | (g << 8) | b);
  }
  return t;
}

//--- lookups ------------------------------------------------------------------------

int positionOf(const Model& m, int id) {
  // Id 0 stands for no pattern; real ids start at 1 because the counter is raised before use.
  if (id == 0) return -1;
  for (size_t i = 0; i < m.patterns.size(); ++i)
    if (m.patterns[i].id == id) return static_cast<int>(i);
  return -1;
}

// The pointer goes into the pattern vector: adding, erasing or sorting can make it dangle or point
// to another pattern.
Pattern* patternById(Model& m, int id) {
  const int i = positionOf(m, id);
  return i < 0 ? nullptr : &m.patterns[i];
}

std::vector<std::string> patternNames(const Model& m) {
  std::vector<std::string> names;
  for (const Pattern& p : m.patterns) names.push_back(p.name);
  return names;
}

const ColourTable& currentTable(const Model& m) { return m.tables[m.table]; }

int nearestIndex(const ColourTable& table, uint32_t rgb) {
  int first = -1, second = -1;
  return rankTwo(table, rgb, first, second) ? first : -1;
}

//--- the dialog's life --------------------------------------------------------------

void openDialog(Model& m, const std::vector<std::string>& shown, uint32_t target) {
  m.collections = shown;
  m.target = target;
  m.tables = {webPalette()};
  m.table = 0;
  m.selectedColor = 0;
  m.tool = kPencil;
  m.clipboard.clear();
  m.expanded = true;
  m.work = m.undo = unpaintedGrid();
  m.currentSize = m.radio = 2;
  m.dirty = false;
  m.currentId = 0;
  m.patterns.clear();
  m.selected.clear();
  m.caret = 0;

  // The remembered collection by its exact name, then without its
  // extension; otherwise the first, which is then remembered.
  int position = -1;
  const std::string last = m.lastCollection;
  // For a name without a dot, find_last_of gives npos and the second candidate is the same name
  // again.
  for (const std::string& name : {last, last.substr(0, last.find_last_of('.'))}) {
    if (name.empty() || position >= 0) continue;
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == name) {
        position = static_cast<int>(i);
        break;
      }
  }
  switchTo(m, position < 0 ? 0 : position, true, position < 0, false);
  // An empty collection gets a generated pattern, which leaves the model dirty from the start.
  if (m.patterns.empty()) {
    m.currentSize = 2;
    generate(m);
  }
  selectOnly(m, 0);
  // The item is loaded a second time on purpose of state: undo now equals the work grid, so an
  // undo right after opening shows no change. This load also sets the radio, which switchTo left
  // alone.
  loadCaret(m, true);
}

// Writes under the name of the current collection, so it must run before `current` or that name
// changes.
void saveCurrent(Model& m) {
  if (!m.dirty) return;
  m.disk[m.collections[m.current]] = m.patterns;
  m.dirty = false;
  m.savedInThisAction = true;
}

void closeWithFill(Model& m) { saveCurrent(m); }

void closeWithCancel(Model& m, bool save) {
  if (save)
    saveCurrent(m);
  else
    m.dirty = false;
}

//--- the editor -----------------------------------------------------------------------

void loadCaret(Model& m, bool redraw) {
  const Pattern* p = patternById(m, m.caret);
  if (!p) return;
  m.currentId = p->id;
  // Undo takes the grid of the item being left. An undo right after changing items therefore puts
  // the previous pattern's cells into the new one.
  m.undo = m.work;
  m.work = p->cells;
  m.currentSize = p->size;
  if (redraw) m.radio = m.currentSize;
}

void sizeCommand(Model& m, int size) {
  m.radio = size;  // an automatic radio checks itself when clicked
  if (size == m.currentSize) return;
  m.currentSize = size;
  resizePattern(m, size, true);
}

// Belongs before the first cell of a stroke: paintCell never touches undo, so one undo takes back
// the whole stroke.
void strokeUndoPoint(Model& m) { m.undo = m.work; }

void paintCell(Model& m, int x, int y, bool alt) {
  if (m.patterns.empty()) return;
  int tool = m.tool;
  // Alt swaps pencil and dropper and leaves the eraser as it is.
  if (alt && tool != kEraser) tool = tool == kPencil ? kDropper : kPencil;
  const ColourTable& table = currentTable(m);
  if (tool == kDropper) {
    if (m.work.index[x][y] == -1) return;
    // Looks up the cell's colour rather than its stored index, which may come from another table.
    // For an empty table the result is -1, which selectColor refuses.
    selectColor(m, nearestIndex(table, m.work.rgb[x][y]));
    return;
  }
  if (tool == kEraser) {
    // An erased cell takes the selected index with white, not -1, so the dropper still works on
    // it.
    m.work.index[x][y] = m.selectedColor;
    m.work.rgb[x][y] = kWhite;
  } else {
    // A colour beyond the table in use (left from a larger one) paints nothing.
    if (m.selectedColor >= static_cast<int>(table.colors.size())) return;
    m.work.index[x][y] = m.selectedColor;
    m.work.rgb[x][y] = table.colors[m.selectedColor];
  }
  commit(m);
}

void clickPalette(Model& m, int index) { selectColor(m, index); }

void undoEdit(Model& m) {
  if (m.patterns.empty()) return;
  // A swap, so a second undo brings the edit back.
  std::swap(m.work, m.undo);
  commit(m);
}

void generate(Model& m) {
  int first = 0, second = 0;
  const ColourTable& table = currentTable(m);
  if (!rankTwo(table, m.target, first, second)) return;
  const std::string name = defaultPatternName(patternNames(m));
  // Set before addPattern, which copies the size and the old grid into the new pattern. The commit
  // at the end replaces that grid with the checkerboard.
  m.currentSize = 2;
  addPattern(m, name);
  m.undo = m.work;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      // Cell (0,0) gets the second nearest colour and (0,1) the nearest.
      const int index = (x + y) % 2 ? first : second;
      m.work.index[x][y] = index;
      m.work.rgb[x][y] = table.colors[index];
    }
  commit(m);
}

//--- the pattern list -----------------------------------------------------------------

void clickItem(Model& m, int position, bool ctrl) {
  const int id = m.patterns[position].id;
  if (!ctrl)
    m.selected = {id};
  else if (!m.selected.erase(id))
    m.selected.insert(id);
  // The caret moves and the item is loaded even when Ctrl has just deselected it.
  m.caret = id;
  loadCaret(m, true);
}

void newPattern(Model& m) {
  // Undo must take the old grid before it is cleared. The new pattern keeps the editor's current
  // size.
  m.undo = m.work;
  const std::string name = defaultPatternName(patternNames(m));
  m.work = clearedGrid();
  addPattern(m, name);
}

void deleteSelected(Model& m) {
  if (m.selected.empty()) return;
  int first = static_cast<int>(m.patterns.size());
  for (int id : m.selected) first = std::min(first, positionOf(m, id));
  m.patterns.erase(std::remove_if(m.patterns.begin(), m.patterns.end(),
                                  [&](const Pattern& p) { return m.selected.count(p.id) > 0; }),
                   m.patterns.end());
  m.selected.clear();
  m.dirty = true;
  if (m.patterns.empty()) {
    m.currentSize = 2;
    m.caret = 0;
    return;
  }
  const int count = static_cast<int>(m.patterns.size());
  // Selects what moved into the first gap: deleting positions 1 and 3 of five selects position 1,
  // formerly 2. Deleting the end of the list selects the new last item.
  selectOnly(m, first < count ? first : count - 1);
  loadCaret(m, true);
}

void copySelected(Model& m) {
  if (m.selected.empty()) return;
  m.clipboard.clear();
  // Collected from the bottom up, so paste handles the topmost pattern last and gives it the
  // caret.
  for (int i = static_cast<int>(m.patterns.size()) - 1; i >= 0; --i)
    if (m.selected.count(m.patterns[i].id)) m.clipboard.push_back(m.patterns[i]);
}

void paste(Model& m) {
  if (m.clipboard.empty()) return;
  std::set<int> pasted;
  int last = 0;
  for (Pattern& c : m.clipboard) {
    // The clipboard entry itself is renamed, so the next paste starts from this name. The names
    // are gathered anew each time to include those just pasted.
    c.name = pastedPatternName(patternNames(m), c.name);
    Pattern copy = c;
    copy.id = last = ++m.nextId;
    pasted.insert(copy.id);
    m.patterns.push_back(copy);
  }
  sortPatterns(m);
  m.selected = pasted;
  m.caret = last;
  loadCaret(m, true);
  m.dirty = true;
}

int renameConflict(const Model& m, const std::string& text, int selfId) {
  for (const Pattern& p : m.patterns)
    if (p.name == text && p.id != selfId) return p.id;
  return 0;
}

void applyRename(Model& m, int selfId, const std::string& text, int replacedId) {
  Pattern* self = patternById(m, selfId);
  if (!self || text == self->name) return;  // its own name: nothing changes
  const std::string name = text.substr(0, kMaxName);
  const bool renamed = name != self->name;
  if (!renamed && !replacedId) return;  // a longer text cut back to the same name
  if (replacedId) m.patterns.erase(m.patterns.begin() + positionOf(m, replacedId));
  // The erase may have shifted the patterns, so the earlier pointer cannot be used any more.
  self = patternById(m, selfId);
  if (renamed) self->name = name;
  sortPatterns(m);
  selectOnlyId(m, selfId);
  m.dirty = true;
  loadCaret(m, true);
}

//--- collections --------------------------------------------------------------------

void switchCollection(Model& m, int position) {
  saveCurrent(m);
  switchTo(m, position, true, true, true);
}

void refreshSelection(Model& m) {
  selectOnly(m, 0);
  loadCaret(m, true);
  // Needed for an empty list, where loadCaret returns before it sets the radio.
  m.radio = m.currentSize;
}

void newCollection(Model& m, const std::string& name) {
  m.collections.push_back(name);
  m.disk[name] = {};
  switchTo(m, 999, true, false, true);
  newPattern(m);
  saveCurrent(m);
  // Nothing is read again here: the call remembers the collection's name, and loading the item
  // again makes undo equal to the work grid.
  switchTo(m, 999, false, true, false);
}

void renameCollection(Model& m, const std::string& name) {
  std::string& shown = m.collections[m.current];
  std::vector<Pattern> kept = m.disk[shown];
  // Erased before the new entry is stored, so renaming to the same name keeps the patterns.
  // Unsaved edits stay in the list and are later saved under the new name.
  m.disk.erase(shown);
  m.disk[name] = kept;
  shown = name;
  m.lastCollection = name;
}

void deleteCollection(Model& m, bool confirmed) {
  if (!confirmed) {
    // A refusal still adds item 0 to the selection and loads it; the list and its unsaved edits
    // stay.
    switchTo(m, m.current, false, false, true);
    return;
  }
  m.disk.erase(m.collections[m.current]);
  m.collections.erase(m.collections.begin() + m.current);
  m.patterns.clear();
  m.selected.clear();
  m.caret = 0;
  m.dirty = false;
  if (m.collections.empty()) {
    m.collections = {"Sammlung"};
    m.disk["Sammlung"] = {};
    m.current = 0;
    m.currentSize = 2;
    generate(m);
    // Must come before the final switchTo, which reads the list back from disk and would otherwise
    // lose the generated pattern.
    saveCurrent(m);
    selectOnly(m, 0);
  }
  switchTo(m, 0, true, true, true);
}

//--- colour tables ------------------------------------------------------------------

void loadColourTable(Model& m, const ColourTable& table) {
  // Goes in front, which moves the other tables back by one. The selected colour is kept even if
  // this table is shorter; paintCell checks for that.
  m.tables.insert(m.tables.begin(), table);
  m.table = 0;
}

// Goes to the first table, whichever was in use: the one loaded last, or the web palette when none
// was loaded.
void cancelColourTableLoad(Model& m) { m.table = 0; }

void chooseColourTable(Model& m, int position) { m.table = position; }
