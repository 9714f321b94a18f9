#ifndef PATCHWERK_TESTS_SOAK_SOAK_MODEL_H
#define PATCHWERK_TESTS_SOAK_SOAK_MODEL_H
// What the soak expects the dialog to hold: the collections and their files,
// the patterns of the current collection in list order, the selection, the
// editor's two grids, the colour tables, the clipboard. Each operation below
// is what one user action does to that state, stated from the user's side
// (the dialog's documented behaviour), without the plug-in's code.
//
// Patterns are told apart by the model's own ids; a collection read gets
// fresh ones, as the plug-in gives fresh record ids on every read.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct Grid {
  int32_t index[8][8];  // [x][y]; -1 for a cell never painted
  uint32_t rgb[8][8];   // 0x00RRGGBB
};
Grid unpaintedGrid();  // every cell -1 and black: the editor's grids at opening
Grid clearedGrid();    // every cell palette index 0 and white: a new pattern

struct Pattern {
  std::string name;
  int size = 2;
  Grid cells;
  int id = 0;
};

struct ColourTable {
  std::string name;
  std::vector<uint32_t> colors;
};
ColourTable webPalette();

enum SoakTool { kPencil = 0, kDropper = 1, kEraser = 2 };

struct Model {
  // Kept from run to run: the collection files by display name (patterns
  // in file order), and the name the preferences remember.
  std::map<std::string, std::vector<Pattern>> disk;
  std::string lastCollection;

  // One run of the dialog.
  std::vector<std::string> collections;  // drop-down order
  int current = 0;
  std::vector<Pattern> patterns;  // list order
  bool dirty = false;
  std::set<int> selected;  // ids
  int caret = 0;           // id of the caret item; 0 with an empty list
  int currentId = 0;       // the pattern in the editor; may name none
  Grid work, undo;
  int currentSize = 2;
  int radio = 2;  // the size whose radio is checked
  int tool = kPencil;
  int selectedColor = 0;
  std::vector<ColourTable> tables;  // drop-down order: loaded last first, web palette last
  int table = 0;
  std::vector<Pattern> clipboard;
  bool expanded = true;
  uint32_t target = 0;
  int nextId = 0;
  bool savedInThisAction = false;  // for the log
};

//--- lookups ------------------------------------------------------------------------
int positionOf(const Model& m, int id);  // -1 when no pattern has it
Pattern* patternById(Model& m, int id);
std::vector<std::string> patternNames(const Model& m);
const ColourTable& currentTable(const Model& m);
// The palette index the dropper finds for a colour: the first equal colour,
// else the nearest as the plug-in's one sort ranks them; -1 for an empty table.
int nearestIndex(const ColourTable& table, uint32_t rgb);

//--- the dialog's life --------------------------------------------------------------
// Opening: `shown` is the drop-down's order of the collections found.
void openDialog(Model& m, const std::vector<std::string>& shown, uint32_t target);
void saveCurrent(Model& m);  // written only when dirty
// Closing; "Abbrechen" answers the question (asked only when dirty) with `save`.
void closeWithFill(Model& m);
void closeWithCancel(Model& m, bool save);

//--- the editor -----------------------------------------------------------------------
void loadCaret(Model& m, bool redraw);
void sizeCommand(Model& m, int size);
void strokeUndoPoint(Model& m);
void paintCell(Model& m, int x, int y, bool alt);
void clickPalette(Model& m, int index);
void undoEdit(Model& m);
void generate(Model& m);

//--- the pattern list -----------------------------------------------------------------
void clickItem(Model& m, int position, bool ctrl);
void newPattern(Model& m);
void deleteSelected(Model& m);
void copySelected(Model& m);
void paste(Model& m);
// The id of another pattern whose name is exactly `text`, or 0.
int renameConflict(const Model& m, const std::string& text, int selfId);
void applyRename(Model& m, int selfId, const std::string& text, int replacedId);

//--- collections --------------------------------------------------------------------
void switchCollection(Model& m, int position);  // a collection chosen in the drop-down
void refreshSelection(Model& m);                // what every drop-down command ends with
void newCollection(Model& m, const std::string& name);
void renameCollection(Model& m, const std::string& name);
void deleteCollection(Model& m, bool confirmed);

//--- colour tables ------------------------------------------------------------------
void loadColourTable(Model& m, const ColourTable& table);
void cancelColourTableLoad(Model& m);
void chooseColourTable(Model& m, int position);

#endif
