#include "tests/soak/soak_actions.h"

#include <cstring>

#include "host/steer_driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/soak/soak_driver_ext.h"
#include "tests/soak/soak_names.h"
#include "ui/control_ids.h"

namespace {

constexpr int kWindowTimeoutMs = 10000;
constexpr size_t kMaxName = 31;

//--- failing and waiting ---------------------------------------------------------------

[[noreturn]] void fail(const std::string& what) { throw SoakFailure{what}; }

void need(bool handled, const std::string& what) {
  if (!handled)
    fail("the dialog did not take the input: " + what + "; windows: " + describeWindows());
}

std::string windowsAround(HWND dialog) { return describeWindows() + "; " + describeFocus(dialog); }

std::string nameFieldText(HWND nameDialog) {
  char text[512] = {};
  GetDlgItemTextA(nameDialog, IDC_NAME_EDIT, text, sizeof text);
  return text;
}

// The dialog is idle and shows no other window.
void expectIdle(SoakRun& s) {
  need(settleDeep(s.dialog), "waiting until idle");
  const std::vector<HWND> others = otherDialogs(s.dialog);
  if (!others.empty()) {
    const std::string text = messageBoxText(others.front());
    fail("an unexpected window is open: '" + windowText(others.front()) + "' " + text);
  }
}

HWND expectBox(SoakRun& s, const std::string& text) {
  HWND box = waitForMessageBox(kWindowTimeoutMs);
  if (!box) fail("no message box '" + text + "' opened; windows: " + describeWindows());
  if (messageBoxText(box) != text)
    fail("the message box says '" + messageBoxText(box) + "', expected '" + text + "'");
  return box;
}

// A modal window closed: the display's focus events of the window that
// becomes active again follow, and they set the key state from the real
// keyboard, which would drop a modifier that the next action holds.
void waitGone(SoakRun& s, HWND window, const char* what) {
  need(waitUntilGone(window, kWindowTimeoutMs), what);
  Sleep(150);
  need(settle(s.dialog), what);
}

void answer(SoakRun& s, HWND box, int button) {
  need(pressButton(box, button), "a message box button");
  waitGone(s, box, "closing a message box");
}

HWND expectNameDialog(SoakRun& s, const std::string& shown) {
  HWND dialog = waitForNameDialog(kWindowTimeoutMs);
  if (!dialog) fail("no name dialog opened; windows: " + windowsAround(s.dialog));
  need(settle(dialog), "the name dialog");
  if (nameFieldText(dialog) != shown)
    fail("the name dialog shows '" + nameFieldText(dialog) + "', expected '" + shown + "'");
  return dialog;
}

// After a refused name the focus is back on the OK button that was pressed:
// a user clicks into the field before typing again.
void typeName(HWND nameDialog, const std::string& text, bool intoField) {
  need(typeIntoNameField(nameDialog, text, intoField), "typing the name '" + text + "'");
  need(pressButton(nameDialog, IDOK), "the name dialog's OK");
}

void cancelNameDialog(SoakRun& s, HWND nameDialog) {
  need(pressButton(nameDialog, IDCANCEL), "the name dialog's Abbrechen");
  waitGone(s, nameDialog, "closing the name dialog");
}

//--- input ------------------------------------------------------------------------------

void clickSpaced(SoakRun& s, int id, const char* what) {
  spaceClick(controlCenter(s.dialog, id));
  need(clickControl(s.dialog, id), what);
}

// A key with modifiers. Under Wine a modifier sent as input can be dropped
// by the display's key state (soak_driver_ext.h); a key that came without
// it does nothing here, which the log tells. Returns whether it counted.
bool key(SoakRun& s, WORD code, unsigned modifiers, KeyMoment moment, const char* what) {
  const int held = pressKeyHeld(s.dialog, code, modifiers, moment);
  need(held >= 0, what);
  if (!held) s.description += " (the modifier came too late: no effect)";
  return held == 1;
}

// A key whose outcome without its modifier the soak does not follow.
void keyExact(SoakRun& s, WORD code, unsigned modifiers, KeyMoment moment, const char* what) {
  if (!key(s, code, modifiers, moment, what))
    fail(std::string("the soak's input went wrong: ") + what + " came without its modifier");
}

// A button, or its shortcut Alt+letter; false when the shortcut did nothing.
// Letters marked in a caption are the dialog manager's (on the press), the
// others the dialog's own (on the release).
bool buttonOrShortcut(SoakRun& s, bool shortcut, char letter, int id, const char* button) {
  const std::string keys = std::string("Alt+") + letter;
  s.description = shortcut ? keys : button;
  if (!shortcut) {
    clickSpaced(s, id, button);
    return true;
  }
  const bool mnemonic = std::strchr(button, '&') != nullptr;
  return key(s, static_cast<WORD>(letter), MOD_ALT_KEY,
             mnemonic ? KeyMoment::Press : KeyMoment::Release, keys.c_str());
}

// The drop-down's list is a window of its own: the display's focus events of
// its closing follow, and they set the key state from the real keyboard,
// which would drop a modifier that the next action holds.
void chooseItem(SoakRun& s, int combo, int index, const char* what) {
  const std::string before = describeDropDown(s.dialog, combo);
  if (!chooseComboItem(s.dialog, combo, index))
    fail(std::string("the dialog did not take the input: ") + what + " (item " +
         std::to_string(index) + "); before: " + before +
         "; after: " + describeDropDown(s.dialog, combo) + "; windows: " + describeWindows());
  Sleep(150);
  need(settle(s.dialog), what);
}

// A click with Ctrl goes through the soak's own input, which keeps the key
// (soak_driver_ext.h); returns whether the press came with Ctrl.
bool clickItemOnScreen(SoakRun& s, int position, bool ctrl) {
  POINT p;
  if (!scrollListTo(s.dialog, position, p))
    fail("the list item did not come into view: " + describeListView(s.dialog));
  spaceClick(p);
  if (!ctrl) {
    need(clickAt(s.dialog, p), "a click on a list item");
    return false;
  }
  const int held = clickWithModifier(s.dialog, p, VK_CONTROL);
  need(held >= 0, "a click on a list item with Ctrl");
  return held == 1;
}

int collectionCount(const Model& m) { return static_cast<int>(m.collections.size()); }
int tableCount(const Model& m) { return static_cast<int>(m.tables.size()); }

int randomPaletteIndex(SoakRun& s) {
  const int count = static_cast<int>(currentTable(s.model).colors.size());
  return count > 0 && chance(s.rng, 0.75) ? pick(s.rng, count) : pick(s.rng, 256);
}

std::string cellsText(const std::vector<std::pair<int, int>>& cells) {
  std::string text;
  for (const auto& c : cells)
    text += " (" + std::to_string(c.first) + "," + std::to_string(c.second) + ")";
  return text;
}

//--- the editor -------------------------------------------------------------------------

// With Alt held the pencil picks and the dropper paints. The soak holds
// Alt only for a press at one cell, which it can keep (soak_driver_ext.h).
void actStroke(SoakRun& s) {
  Model& m = s.model;
  bool alt = chance(s.rng, 0.1);
  const bool fromPalette = !alt && chance(s.rng, 0.12);
  const int paletteIndex = fromPalette ? randomPaletteIndex(s) : -1;
  std::vector<std::pair<int, int>> cells;
  const int n = alt ? 1 : 1 + pick(s.rng, 4);
  for (int i = 0; i < n; ++i) {
    const int range = chance(s.rng, 0.75) ? m.currentSize : 8;
    cells.push_back({pick(s.rng, range), pick(s.rng, range)});
  }
  static const char* const tools[] = {"pencil", "dropper", "eraser"};
  s.description = std::string("stroke, ") + tools[m.tool] + (alt ? " with Alt" : "") +
                  (fromPalette ? ", from palette colour " + std::to_string(paletteIndex) : "") +
                  ":" + cellsText(cells);
  std::vector<POINT> points;
  if (fromPalette) points.push_back(paletteCellPoint(s.dialog, paletteIndex));
  for (const auto& c : cells) points.push_back(gridCellPoint(s.dialog, c.first, c.second));
  if (alt) {
    const int held = clickWithModifier(s.dialog, points.front(), VK_MENU);
    need(held >= 0, "a press with Alt");
    alt = held == 1;
    if (!alt) s.description += " (Alt came too late: without)";
  } else {
    need(dragThrough(s.dialog, points), "a stroke");
  }

  if (fromPalette) clickPalette(m, paletteIndex);
  strokeUndoPoint(m);
  for (const auto& c : cells) paintCell(m, c.first, c.second, alt);
}

void actPalette(SoakRun& s) {
  const int index = randomPaletteIndex(s);
  s.description = "palette colour " + std::to_string(index);
  need(clickAt(s.dialog, paletteCellPoint(s.dialog, index)), "a click in the palette");
  clickPalette(s.model, index);
}

void actTool(SoakRun& s) {
  const int tool = pick(s.rng, 3);
  static const char* const names[] = {"pencil", "dropper", "eraser"};
  s.description = std::string("tool ") + names[tool];
  clickSpaced(s, IDC_TOOL_PENCIL + tool, "a tool button");
  s.model.tool = tool;
}

void actSize(SoakRun& s) {
  const int size = 2 + pick(s.rng, 7);
  s.description = "size " + std::to_string(size) + "x" + std::to_string(size);
  clickSpaced(s, IDC_SIZE_2X2 + size - 2, "a size radio");
  sizeCommand(s.model, size);
}

void actUndo(SoakRun& s) {
  s.description = "Ctrl+Z";
  if (key(s, 'Z', MOD_CTRL_KEY, KeyMoment::Press, "Ctrl+Z")) undoEdit(s.model);
}

void actGenerate(SoakRun& s) {
  if (buttonOrShortcut(s, !s.model.expanded || chance(s.rng, 0.5), 'G', IDC_GENERATE, "&G"))
    generate(s.model);
}

void actExpand(SoakRun& s) {
  s.description = s.model.expanded ? "collapse" : "expand";
  clickSpaced(s, IDC_EXPAND, "the expand button");
  s.model.expanded = !s.model.expanded;
}

//--- renaming a pattern -----------------------------------------------------------------

// A text for the rename dialog that names no pattern: when longer than a
// name holds, its first 31 characters name none either.
std::string freshPatternName(SoakRun& s, bool longer) {
  const std::vector<std::string> names = patternNames(s.model);
  for (;;) {
    const std::string name =
        longer ? randomPatternName(s.rng, 32, 40) : randomPatternName(s.rng, 1, 24);
    if (!containsName(names, name) && !containsName(names, name.substr(0, kMaxName))) return name;
  }
}

// The rename dialog of pattern `selfId`, open or about to open: the soak
// types names until one is taken, or cancels.
void renameLoop(SoakRun& s, int selfId) {
  Model& m = s.model;
  std::string shown = patternById(m, selfId)->name;
  bool refused = false;  // the dialog stayed open after a refused name
  for (int attempt = 0;; ++attempt) {
    HWND nameDialog = expectNameDialog(s, shown);
    const int choice = attempt >= 3 ? 0 : pick(s.rng, 100);
    if (choice < 10) {
      s.description += "; cancelled";
      cancelNameDialog(s, nameDialog);
      return;
    }
    std::string text;
    if (choice < 16) {
      text = "";
    } else if (choice < 24) {
      text = patternById(m, selfId)->name;
    } else if (choice < 50 && m.patterns.size() > 1) {
      do text = m.patterns[pick(s.rng, static_cast<int>(m.patterns.size()))].name;
      while (text == patternById(m, selfId)->name);
    } else if (choice < 56) {
      text = freshPatternName(s, true);
    } else if (choice < 59) {
      // Longer than a name holds: cut back to the pattern's own name when
      // that has 31 characters, else to a new one.
      const std::string own = patternById(m, selfId)->name;
      text = own + "nachgestellt";
      const std::string kept = text.substr(0, kMaxName);
      if (text.size() <= kMaxName || (kept != own && containsName(patternNames(m), kept)))
        text = freshPatternName(s, true);
    } else {
      text = freshPatternName(s, false);
    }
    s.description += "; typed '" + text + "'";
    typeName(nameDialog, text, refused);
    refused = text.empty();
    if (refused) {
      answer(s, expectBox(s, messageText(27)), IDOK);
      shown = text;
      continue;
    }
    waitGone(s, nameDialog, "the rename dialog closing");
    const int conflict = renameConflict(m, text, selfId);
    if (conflict) {
      const bool yes = chance(s.rng, 0.5);
      s.description += yes ? ", replace: Yes" : ", replace: No";
      answer(s, expectBox(s, messageText(21, text)), yes ? IDYES : IDNO);
      if (!yes) {
        shown = patternById(m, selfId)->name;
        continue;
      }
    }
    applyRename(m, selfId, text, conflict);
    return;
  }
}

void actRename(SoakRun& s) {
  if (!buttonOrShortcut(s, chance(s.rng, 0.5), 'R', IDC_RENAME, "Umbenennen...")) return;
  if (s.model.patterns.empty()) return;  // nothing to rename: no dialog
  renameLoop(s, s.model.caret);
}

//--- the pattern list -------------------------------------------------------------------

void actClickItem(SoakRun& s) {
  Model& m = s.model;
  const int position = pick(s.rng, static_cast<int>(m.patterns.size()));
  const bool ctrl = chance(s.rng, 0.3);
  s.description = std::string(ctrl ? "Ctrl+click" : "click") + " on item " +
                  std::to_string(position) + " '" + m.patterns[position].name + "'";
  const bool held = clickItemOnScreen(s, position, ctrl);
  if (ctrl && !held) s.description += " (Ctrl came too late: a plain click)";
  clickItem(m, position, held);
}

// The first click selects and loads the item; the second, a double click,
// renames it in an expanded dialog and expands a collapsed one.
void actDoubleClick(SoakRun& s) {
  Model& m = s.model;
  const int position = pick(s.rng, static_cast<int>(m.patterns.size()));
  s.description =
      "double click on item " + std::to_string(position) + " '" + m.patterns[position].name + "'";
  POINT p;
  if (!scrollListTo(s.dialog, position, p))
    fail("the list item did not come into view: " + describeListView(s.dialog));
  spaceClick(p);
  need(doubleClickAt(s.dialog, p), "a double click on a list item");
  clickItem(m, position, false);
  if (m.expanded) {
    renameLoop(s, m.patterns[position].id);
  } else {
    m.expanded = true;
    loadCaret(m, true);
  }
}

void actNew(SoakRun& s) {
  if (!buttonOrShortcut(s, chance(s.rng, 0.4), 'N', IDC_NEW, "&Neu")) return;
  newPattern(s.model);
  loadCaret(s.model, true);
}

void actDelete(SoakRun& s) {
  const WORD code = chance(s.rng, 0.5) ? VK_DELETE : VK_BACK;
  const bool alt = chance(s.rng, 0.25);
  s.description = std::string(alt ? "Alt+" : "") + (code == VK_DELETE ? "Delete" : "Backspace");
  keyExact(s, code, alt ? MOD_ALT_KEY : MOD_NONE_KEY, KeyMoment::Both, "Delete");
  deleteSelected(s.model);
}

void actCopy(SoakRun& s) {
  s.description = "Ctrl+C";
  if (key(s, 'C', MOD_CTRL_KEY, KeyMoment::Press, "Ctrl+C") && !s.model.patterns.empty())
    copySelected(s.model);
}

void actCut(SoakRun& s) {
  s.description = "Ctrl+X";
  if (!key(s, 'X', MOD_CTRL_KEY, KeyMoment::Press, "Ctrl+X") || s.model.patterns.empty()) return;
  copySelected(s.model);
  deleteSelected(s.model);
}

void actPaste(SoakRun& s) {
  s.description = "Ctrl+V (" + std::to_string(s.model.clipboard.size()) + " in the clipboard)";
  if (key(s, 'V', MOD_CTRL_KEY, KeyMoment::Press, "Ctrl+V")) paste(s.model);
}

//--- collections ------------------------------------------------------------------------

void actChooseCollection(SoakRun& s) {
  Model& m = s.model;
  const int position = pick(s.rng, collectionCount(m));
  s.description = "collection '" + m.collections[position] + "'";
  chooseItem(s, IDC_COLLECTION_COMBO, position, "a collection");
  switchCollection(m, position);
  refreshSelection(m);
}

void actCollectionSeparator(SoakRun& s) {
  s.description = "the collection drop-down's separator";
  chooseItem(s, IDC_COLLECTION_COMBO, collectionCount(s.model), "the separator");
  refreshSelection(s.model);
}

// A name for the collection dialog: one it takes, or now and then one it
// refuses (forbidden, empty, taken), to see the refusal.
std::string collectionNameAttempt(SoakRun& s, int renaming) {
  Model& m = s.model;
  const int choice = pick(s.rng, 100);
  if (choice < 8) return forbiddenCollectionName(s.rng);
  if (choice < 12) return "";
  if (choice < 22) return changeCase(s.rng, m.collections[pick(s.rng, collectionCount(m))]);
  if (renaming >= 0 && choice < 30) return changeCase(s.rng, m.collections[renaming]);
  for (int tries = 0; tries < 50; ++tries) {
    const std::string name = randomCollectionName(s.rng);
    if (collectionNameProblem(m.collections, name, renaming) == 0) return name;
  }
  return "Sammlung " + std::to_string(s.model.nextId);
}

// Types names into the collection dialog until one is taken (true, with
// `taken` set) or the soak cancels (false).
bool collectionNameLoop(SoakRun& s, const std::string& prefill, int renaming, std::string& taken) {
  std::string shown = prefill;
  bool refused = false;
  for (int attempt = 0;; ++attempt) {
    HWND nameDialog = expectNameDialog(s, shown);
    if (attempt >= 3 || chance(s.rng, 0.12)) {
      s.description += "; cancelled";
      cancelNameDialog(s, nameDialog);
      return false;
    }
    std::string name;
    if (renaming < 0 && chance(s.rng, 0.08)) {
      name = shown;  // the name in the field as it is
      s.description += "; OK on '" + name + "'";
      need(pressButton(nameDialog, IDOK), "OK");
    } else {
      name = collectionNameAttempt(s, renaming);
      s.description += "; typed '" + name + "'";
      typeName(nameDialog, name, refused);
    }
    const int problem = collectionNameProblem(s.model.collections, name, renaming);
    refused = problem != 0;
    if (problem) {
      answer(s, expectBox(s, messageText(problem)), IDOK);
      shown = name;
      continue;
    }
    waitGone(s, nameDialog, "the name dialog closing");
    taken = name;
    return true;
  }
}

void actNewCollection(SoakRun& s) {
  Model& m = s.model;
  s.description = "Neue Sammlung...";
  chooseItem(s, IDC_COLLECTION_COMBO, collectionCount(m) + 1, "Neue Sammlung...");
  saveCurrent(m);
  std::string name;
  if (collectionNameLoop(s, "Neue Sammlung", -1, name)) newCollection(m, name);
  refreshSelection(m);
}

void actRenameCollection(SoakRun& s) {
  Model& m = s.model;
  s.description = "Sammlung neu benennen... '" + m.collections[m.current] + "'";
  chooseItem(s, IDC_COLLECTION_COMBO, collectionCount(m) + 2, "Sammlung neu benennen...");
  saveCurrent(m);
  std::string name;
  if (collectionNameLoop(s, m.collections[m.current], m.current, name)) renameCollection(m, name);
  refreshSelection(m);
}

void actDeleteCollection(SoakRun& s) {
  Model& m = s.model;
  const std::string name = m.collections[m.current];
  const bool yes = chance(s.rng, 0.6);
  s.description = "Sammlung l\xF6schen... '" + name + "': " + (yes ? "Yes" : "No");
  chooseItem(s, IDC_COLLECTION_COMBO, collectionCount(m) + 3, "Sammlung l\xF6schen...");
  saveCurrent(m);
  answer(s, expectBox(s, messageText(13, name + ".col")), yes ? IDYES : IDNO);
  if (yes && collectionCount(m) == 1) {
    s.description += "; the last one: the note, and the default collection again";
    answer(s, expectBox(s, messageText(24)), IDOK);
  }
  deleteCollection(m, yes);
  refreshSelection(m);
}

//--- colour tables ----------------------------------------------------------------------

void actLoadColourTable(SoakRun& s) {
  Model& m = s.model;
  const bool cancel = chance(s.rng, 0.2);
  const ColourFile& file = s.colourFiles[pick(s.rng, static_cast<int>(s.colourFiles.size()))];
  s.description = cancel ? "Farbtabelle laden..., cancelled" : "Farbtabelle laden... " + file.path;
  chooseItem(s, IDC_COLORTABLE_COMBO, tableCount(m) + 1, "Farbtabelle laden...");
  HWND fileDialog = waitForFileDialog(kWindowTimeoutMs);
  if (!fileDialog) fail("the open-file dialog did not open; windows: " + describeWindows());
  if (cancel) {
    need(pressButton(fileDialog, IDCANCEL), "the open-file dialog's cancel button");
    cancelColourTableLoad(m);
  } else {
    need(chooseFileInDialog(fileDialog, file.path), "typing the colour table's path");
    loadColourTable(m, file.table);
  }
  waitGone(s, fileDialog, "the open-file dialog closing");
  if (!cancel && file.held > 255)
    answer(s,
           expectBox(s, "Die Datei '" + file.path + "' enth\xE4lt " + std::to_string(file.held) +
                            " Farben; eine Farbtabelle fasst h\xF6"
                            "chstens 255. Geladen wurden die ersten 255."),
           IDOK);
}

void actChooseColourTable(SoakRun& s) {
  const int position = pick(s.rng, tableCount(s.model));
  s.description =
      "colour table " + std::to_string(position) + " '" + s.model.tables[position].name + "'";
  chooseItem(s, IDC_COLORTABLE_COMBO, position, "a colour table");
  chooseColourTable(s.model, position);
}

void actColourSeparator(SoakRun& s) {
  s.description = "the colour drop-down's separator";
  chooseItem(s, IDC_COLORTABLE_COMBO, tableCount(s.model), "the separator");
}

//--- choosing ---------------------------------------------------------------------------

struct Action {
  double weight;
  void (*perform)(SoakRun&);
};

std::vector<Action> availableActions(const Model& m) {
  const bool open = m.expanded;  // the grid, the tools and the palette are in view
  const bool items = !m.patterns.empty();
  const bool many = m.patterns.size() > 30;
  const int collections = collectionCount(m);
  return {
      {open ? 18.0 : 0, actStroke},
      {open ? 7.0 : 0, actPalette},
      {open ? 4.0 : 0, actTool},
      {open ? 6.0 : 0, actSize},
      {5, actUndo},
      {many ? 1.0 : 4.0, actGenerate},
      {open ? 2.0 : 8.0, actExpand},
      {6, actRename},
      {items ? 10.0 : 0, actClickItem},
      {items ? 3.0 : 0, actDoubleClick},
      {many ? 2.0 : 6.0, actNew},
      {items ? 4.0 : 0, actDelete},
      {4, actCopy},
      {3, actCut},
      {many ? 1.0 : 5.0, actPaste},
      {5, actChooseCollection},
      {0.5, actCollectionSeparator},
      {collections < 12 ? 2.0 : 0, actNewCollection},
      {2, actRenameCollection},
      {collections > 1 ? 1.5 : 0.3, actDeleteCollection},
      {open ? 1.2 : 0, actLoadColourTable},
      {open ? 2.0 : 0, actChooseColourTable},
      {open ? 0.3 : 0, actColourSeparator},
  };
}

}  // namespace

void performRandomAction(SoakRun& s) {
  const std::vector<Action> actions = availableActions(s.model);
  double total = 0;
  for (const Action& a : actions) total += a.weight;
  double at = (s.rng() % 1000000) / 1000000.0 * total;
  const Action* chosen = &actions.back();
  for (const Action& a : actions) {
    if (a.weight > 0 && at < a.weight) {
      chosen = &a;
      break;
    }
    at -= a.weight;
  }
  s.model.savedInThisAction = false;
  chosen->perform(s);
  expectIdle(s);
}

void performColourTableLoad(SoakRun& s) {
  s.model.savedInThisAction = false;
  actLoadColourTable(s);
  expectIdle(s);
}

bool closeDialog(SoakRun& s) {
  Model& m = s.model;
  const bool fill = chance(s.rng, 0.5);
  const int how = pick(s.rng, fill ? 2 : 3);
  if (fill) {
    if (!buttonOrShortcut(s, how == 1, 'F', IDOK, "&F\xFCllen")) fail("Alt+F came without Alt");
    closeWithFill(m);
  } else {
    static const char* const ways[] = {"Abbrechen", "Alt+C", "Ctrl+Alt+C"};
    s.description = ways[how];
    if (how == 0)
      clickSpaced(s, IDCANCEL, "Abbrechen");
    else
      keyExact(s, 'C', how == 1 ? MOD_ALT_KEY : MOD_ALT_KEY | MOD_CTRL_KEY,
               how == 1 ? KeyMoment::Release : KeyMoment::Press, ways[how]);
    if (how == 2 && !m.patterns.empty()) copySelected(m);
    bool save = false;
    if (m.dirty) {
      save = chance(s.rng, 0.5);
      s.description += save ? ", save: Yes" : ", save: No";
      answer(s, expectBox(s, messageText(25, m.collections[m.current] + ".col")),
             save ? IDYES : IDNO);
    }
    closeWithCancel(m, save);
  }
  if (!waitUntilGone(s.dialog, kWindowTimeoutMs))
    fail("the dialog did not close; windows: " + describeWindows());
  return fill;
}

void rescueDialog(HWND dialog) {
  for (int round = 0; round < 10 && IsWindow(dialog) && IsWindowVisible(dialog); ++round) {
    const std::vector<HWND> others = otherDialogs(dialog);
    if (others.empty()) {
      clickControl(dialog, IDCANCEL);
      Sleep(300);
      continue;
    }
    for (HWND other : others)
      if (!pressButton(other, IDNO) && !pressButton(other, IDCANCEL)) pressButton(other, IDOK);
    Sleep(300);
  }
}
