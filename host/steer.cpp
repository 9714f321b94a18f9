// The host's dialog driver: --collection NAME, --select NAME, --palette FILE
// ("Farbtabelle laden..." and the open-file dialog), --resize N,
// --size N, --generate, --mix, --anchor, --gradient and --accept steer the
// plug-in's dialog from a second thread with real input (host/steer_driver.h),
// in this order, just as a user would choose the drop-down item, click the list
// item, press the size radio, click "&G" (with Shift for the mixed pattern),
// choose in the pattern swatch's menu, pick the gradient's colours (the RGB
// swatch, then Shift+"&Füllen", the host's picker answering for the user) or
// press "&Füllen". Each of those is a step (host/steer_steps.h): an input and
// the effect it must show, given again when it was lost. --size only shows the
// size on the radios, without their command, so that the mix or the gradient's
// matrix is made at that size and no pattern the user did not name is resized.
//
// With --accept nobody watches the screen, so the driver answers for the
// user: a window that nobody asked for (a message box, a name dialog, the
// open-file dialog) is reported with its caption and text and answered No,
// Cancel or OK, in that order of preference; the dialog is then cancelled and
// the run fails without writing its output. A watchdog ends a run whose
// dialog has not closed after a generous time.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "colour/colour_table.h"
#include "colour/palette_file.h"
#include "host/dialog_hook.h"
#include "host/host_services.h"
#include "host/kept_threads.h"
#include "host/messages.h"
#include "host/options.h"
#include "host/run.h"
#include "host/steer_driver.h"
#include "host/steer_steps.h"
#include "host/win_text.h"
#include "support/string_table.h"
#include "ui/control_ids.h"

namespace {

constexpr int kOpenTimeoutMs = 30000;
constexpr int kCloseTimeoutMs = 15000;
// Far beyond the opening, steering and closing of a dialog on thousands of
// patterns; only a dialog that no input reaches any more gets there.
constexpr int kWatchdogMs = 180000;

struct Steering {
  KeptJob* job = nullptr;
  std::string error;
  std::atomic<bool> selectorReturned{false};
  // Set with selectorReturned: a driver that waits for windows wakes at
  // once, instead of at its next look, when the selector is back.
  HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Watchdog* watchdog = nullptr;
  ~Steering() {
    if (returned) CloseHandle(returned);
  }
};

// Waits the time between two looks for a window, or less when the selector returns.
void lookAgainAfter(Steering& steering, DWORD ms) {
  if (!steering.returned || WaitForSingleObject(steering.returned, ms) == WAIT_FAILED) Sleep(ms);
}

bool wantsSteering(const DialogOptions& o) {
  return o.accept || !o.collection.empty() || !o.select.empty() || o.size != 0 || o.resize != 0 ||
         o.generate || o.mix || o.gradient || o.anchor != 0 || !o.palette.empty();
}

bool closed(HWND window) { return !IsWindow(window) || !IsWindowVisible(window); }

constexpr char kStrayCameUp[] = "a window nobody asked for came up, so the dialog was cancelled";

// Reports a window that nobody asked for and answers it the safe way.
void answerStray(HWND window, const char* what = "a window nobody asked for") {
  const int answer = GetDlgItem(window, IDNO)       ? IDNO
                     : GetDlgItem(window, IDCANCEL) ? IDCANCEL
                                                    : IDOK;
  const std::string text = messageBoxText(window);
  std::string report = std::string(what) + ": \"" + fromWindows1252(windowText(window)) + "\"" +
                       (text.empty() ? "" : ": " + fromWindows1252(text)) + " (answered " +
                       (answer == IDNO       ? "No"
                        : answer == IDCANCEL ? "Cancel"
                                             : "OK") +
                       ")";
  printError(report);
  if (!pressButtonSurely(window, answer)) PostMessageA(window, WM_CLOSE, 0, 0);
}

// Every stray window over `dialog` answered, each reported on stderr; false
// when there was none.
bool answerStrays(HWND dialog, HWND alsoExpected = nullptr,
                  const char* what = "a window nobody asked for") {
  bool any = false;
  for (int n = 0; n < 20; ++n) {
    HWND stray = findOtherDialog(dialog, alsoExpected);
    if (!stray) break;
    answerStray(stray, what);
    any = true;
  }
  return any;
}

StepWatch watchOf(HWND dialog, bool answering, HWND alsoExpected = nullptr) {
  StepWatch watch;
  watch.busy = [dialog] { return !settle(dialog, 100); };
  if (answering)
    watch.stray = [dialog, alsoExpected] {
      return std::string(answerStrays(dialog, alsoExpected) ? kStrayCameUp : "");
    };
  return watch;
}

// Leaves the dialog with "Abbrechen", answering every question No, so that a
// failed steering does not leave the host waiting for a user. The press is
// real input at first, then the button's command sent as its click would.
constexpr char kWhileCancelling[] = "while cancelling the dialog";
bool cancelDialog(HWND dialog) {
  for (int attempt = 0; attempt < 3 && !closed(dialog); ++attempt) {
    answerStrays(dialog, nullptr, kWhileCancelling);
    if (attempt < 2)
      clickControl(dialog, IDCANCEL);
    else
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    for (int waited = 0; waited < 3000 && !closed(dialog); waited += 20) {
      if (answerStrays(dialog, nullptr, kWhileCancelling)) waited = 0;
      Sleep(20);
    }
  }
  return closed(dialog);
}

// The main dialog once it is shown. Windows that come first (a message box
// of the dialog's initialisation) are answered when answering, and their
// error set. 0 when the start selector returned without a dialog.
HWND awaitMainDialog(Steering& steering, bool answering, std::string& error) {
  for (int waited = 0; waited < kOpenTimeoutMs; waited += 2) {
    if (HWND dialog = findMainDialog()) return dialog;
    if (steering.selectorReturned) return nullptr;
    if (answering) {
      HWND stray = findOtherDialog(nullptr);
      // The main dialog itself may have been shown just now.
      if (stray && !GetDlgItem(stray, IDC_GRID)) {
        attachDriver(stray);  // the dialog's thread: the answer can be real input
        answerStray(stray);
        error = kStrayCameUp;
      }
    }
    lookAgainAfter(steering, 2);
  }
  return nullptr;
}

//--- the steps ------------------------------------------------------------------

// What the steps look up on the way; the steps refer to it.
struct Plan {
  HWND dialog;
  int collection = -1;
  int pattern = -1;
  size_t patternsBefore = 0;  // before "&G"
  // --palette: the windows its loading brings up are expected, not strays.
  bool wantFileDialog = false;
  bool wantNote = false;  // the file holds more than 255 colours
  HWND expected = nullptr;
  size_t tablesBefore = 0;  // items of the colour-table drop-down
};

// The open-file dialog, by its file name field (cmb13 of the explorer form,
// edt1 of the old one).
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;
bool isFileDialog(HWND window) {
  return GetDlgItem(window, kFileNameCombo) || GetDlgItem(window, kFileNameEdit);
}
bool isNote(HWND window) { return windowText(window) == loadText(STR_NOTE_CAPTION); }

// The strays of a plan: the windows of a --palette load are let be.
StepWatch watchOfPlan(Plan& plan, bool answering) {
  StepWatch watch = watchOf(plan.dialog, answering);
  if (answering)
    watch.stray = [&plan] {
      HWND other = findOtherDialog(plan.dialog, plan.expected);
      if (other &&
          ((plan.wantFileDialog && isFileDialog(other)) || (plan.wantNote && isNote(other)))) {
        plan.expected = other;
        return std::string();
      }
      return std::string(answerStrays(plan.dialog, plan.expected) ? kStrayCameUp : "");
    };
  return watch;
}

void closeDropDown(HWND dialog, int comboId) {
  if (SendDlgItemMessageA(dialog, comboId, CB_GETDROPPEDSTATE, 0, 0)) pressKey(dialog, VK_ESCAPE);
}

// "'A', 'B', 'C' and 2 more": a few of the names there are, for a message.
std::string someNames(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  constexpr size_t kShown = 5;
  std::string text;
  for (size_t i = 0; i < names.size() && i < kShown; ++i)
    text += (i ? ", '" : "'") + fromWindows1252(names[i]) + "'";
  if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

SteerStep chooseCollection(Plan& plan, const std::string& name) {
  const std::string shown = fromWindows1252(name);
  return {"choose the collection '" + shown + "'",
          [&plan, name, shown] {
            const int item = findComboItem(plan.dialog, IDC_COLLECTION_COMBO, name);
            // The last four items are commands, not collections.
            std::vector<std::string> names = readCombo(plan.dialog, IDC_COLLECTION_COMBO).items;
            names.resize(names.size() > 4 ? names.size() - 4 : 0);
            if (item < 0 || item >= static_cast<int>(names.size()))
              return "no collection named '" + shown + "' (there are " + someNames(names) + ")";
            plan.collection = item;
            return std::string();
          },
          [&plan] {
            closeDropDown(plan.dialog, IDC_COLLECTION_COMBO);
            return chooseComboItem(plan.dialog, IDC_COLLECTION_COMBO, plan.collection);
          },
          [&plan] {
            return readCombo(plan.dialog, IDC_COLLECTION_COMBO).selected == plan.collection &&
                   !SendDlgItemMessageA(plan.dialog, IDC_COLLECTION_COMBO, CB_GETDROPPEDSTATE, 0,
                                        0);
          }};
}

SteerStep selectPattern(Plan& plan, const std::string& name) {
  const std::string shown = fromWindows1252(name);
  return {"select the pattern '" + shown + "'",
          [&plan, name, shown] {
            settle(plan.dialog);  // the list of a collection just chosen is filled by then
            plan.pattern = findListItem(plan.dialog, IDC_PATTERN_LIST, name);
            if (plan.pattern >= 0) return std::string();
            std::vector<std::string> names;
            for (const ListItem& item : readList(plan.dialog, IDC_PATTERN_LIST).items)
              names.push_back(item.text);
            return "no pattern named '" + shown + "' (there are " + someNames(names) + ")";
          },
          [&plan] { return clickListItem(plan.dialog, IDC_PATTERN_LIST, plan.pattern); },
          [&plan] {
            return SendDlgItemMessageA(plan.dialog, IDC_PATTERN_LIST, LB_GETSEL,
                                       static_cast<WPARAM>(plan.pattern), 0) > 0;
          }};
}

// The file's base name as the drop-down shows it (Windows-1252).
std::string tableName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  std::string text;
  return toWindows1252(name, text) ? text : name;
}

// "Farbtabelle laden...", the file given in the open-file dialog, and the
// table loaded: item 0 of the drop-down names it and is chosen. A file of more
// than 255 colours brings up the note first, which is answered OK.
std::vector<SteerStep> loadPalette(Plan& plan, const std::string& path, bool note) {
  const std::string name = tableName(path);
  SteerStep choose = {"--palette: choose \"Farbtabelle laden...\"",
                      [&plan] {
                        plan.tablesBefore =
                            readCombo(plan.dialog, IDC_COLORTABLE_COMBO).items.size();
                        plan.wantFileDialog = true;
                        return std::string();
                      },
                      [&plan] {
                        closeDropDown(plan.dialog, IDC_COLORTABLE_COMBO);
                        return chooseComboItem(plan.dialog, IDC_COLORTABLE_COMBO,
                                               static_cast<int>(plan.tablesBefore) - 1);
                      },
                      [&plan] {
                        HWND other = findOtherDialog(plan.dialog);
                        if (other && isFileDialog(other)) plan.expected = other;
                        return plan.expected != nullptr;
                      }};
  SteerStep open = {"--palette: open the file in the open-file dialog", nullptr,
                    [&plan, path] {
                      HWND files = plan.expected;
                      const int field =
                          GetDlgItem(files, kFileNameCombo) ? kFileNameCombo : kFileNameEdit;
                      SetDlgItemTextW(files, field, widen(path).c_str());
                      return pressButtonSurely(files, IDOK);
                    },
                    [&plan, note] {
                      if (!closed(plan.expected)) return false;
                      plan.wantFileDialog = false;
                      plan.wantNote = note;
                      plan.expected = nullptr;
                      return true;
                    }};
  SteerStep loaded = {
      "--palette: the colour table '" + fromWindows1252(name) + "' is loaded and chosen", nullptr,
      [] { return true; },
      [&plan, name] {
        if (plan.wantNote) {
          HWND box = findOtherDialog(plan.dialog);
          if (!box || !isNote(box)) return false;
          plan.expected = box;
          if (!pressButtonSurely(box, IDOK)) return false;
          plan.wantNote = false;
          plan.expected = nullptr;
        }
        const ComboView combo = readCombo(plan.dialog, IDC_COLORTABLE_COMBO);
        return combo.items.size() == plan.tablesBefore + 1 && combo.selected == 0 &&
               combo.items[0] == name;
      }};
  return {choose, open, loaded};
}

// --resize: the size radio's command, which resizes the selected pattern.
SteerStep chooseSize(Plan& plan, int size) {
  const int radio = IDC_SIZE_2X2 + size - 2;
  return {
      "--resize: press the size radio " + std::to_string(size), nullptr,
      [&plan, radio] { return clickControl(plan.dialog, radio); },
      [&plan, radio] { return checkedRadio(plan.dialog, IDC_SIZE_2X2, IDC_SIZE_8X8) == radio; }};
}

// --size: the radios show the size that Shift+"&G" makes; no pattern changes.
// First a real click on the radio already checked, which changes nothing but
// makes the dialog the window that takes the input (and the Shift of the
// click after). The dialog may still check the radio of the pattern shown (a
// refresh it posted while it opened): the check counts once it is idle.
SteerStep showSize(Plan& plan, int size) {
  const int radio = IDC_SIZE_2X2 + size - 2;
  return {"--size: check the size radio " + std::to_string(size), nullptr,
          [&plan, radio] {
            settle(plan.dialog);
            const int shown = checkedRadio(plan.dialog, IDC_SIZE_2X2, IDC_SIZE_8X8);
            if (shown != 0 && !clickControl(plan.dialog, shown)) return false;
            return CheckRadioButton(plan.dialog, IDC_SIZE_2X2, IDC_SIZE_8X8, radio) != FALSE;
          },
          [&plan, radio] {
            return settle(plan.dialog, 500) &&
                   checkedRadio(plan.dialog, IDC_SIZE_2X2, IDC_SIZE_8X8) == radio;
          }};
}

// After the mix: the radios show the size it was made at, which must be
// --size's; otherwise the run fails rather than fill with another size.
SteerStep checkMadeSize(Plan& plan, int size) {
  const int radio = IDC_SIZE_2X2 + size - 2;
  return {"--mix: make the pattern at --size " + std::to_string(size) +
              " (the dialog chose another size)",
          nullptr, [] { return true; },
          [&plan, radio] {
            return settle(plan.dialog, 500) &&
                   checkedRadio(plan.dialog, IDC_SIZE_2X2, IDC_SIZE_8X8) == radio;
          }};
}

// "&G" adds one pattern, also when it was given again after a lost click;
// a colour table without colours adds none.
SteerStep pressGenerate(Plan& plan, unsigned modifiers, const std::string& option) {
  return {option + ": press \"&G\"" + (modifiers & MOD_SHIFT_KEY ? " with Shift" : "") +
              " (no pattern was added: has the colour table no colours?)",
          [&plan] {
            plan.patternsBefore = readList(plan.dialog, IDC_PATTERN_LIST).items.size();
            return std::string();
          },
          [&plan, modifiers] { return clickControlWith(plan.dialog, IDC_GENERATE, modifiers); },
          [&plan] {
            return readList(plan.dialog, IDC_PATTERN_LIST).items.size() == plan.patternsBefore + 1;
          }};
}

// The swatch's menu shows the anchoring with its check mark; the item is
// chosen only when it differs from the one wanted.
SteerStep chooseAnchor(Plan& plan, bool image) {
  return {std::string("--anchor ") + (image ? "image" : "area") +
              ": choose in the pattern swatch's menu",
          nullptr,
          [&plan, image] {
            HWND menu = openContextMenu(plan.dialog, IDC_PATTERN_SWATCH);
            if (!menu) return false;
            const bool toggle = menuItemChecked(menu, 0) != image;
            return closeMenu(menu, toggle ? 0 : -1) && settle(plan.dialog);
          },
          [] {
            return !FindWindowA("#32768", nullptr) ||
                   !IsWindowVisible(FindWindowA("#32768", nullptr));
          }};
}

// The RGB swatch opens the host's picker, which answers with the first colour.
SteerStep pickGradientStart(Plan& plan, const DialogOptions& o) {
  return {"--gradient: click the RGB swatch",
          [&o] {
            scriptColorAnswers(o.gradientEnds, 2);
            return std::string();
          },
          [&plan] { return clickControl(plan.dialog, IDC_RGB_SWATCH); },
          [] { return scriptedAnswersLeft() <= 1; }};
}

SteerStep pressGradientFill(Plan& plan, bool vertical) {
  return {
      std::string("--gradient: press \"F\xC3\xBCllen\" with Shift") + (vertical ? " and Ctrl" : ""),
      nullptr,
      [&plan, vertical] {
        return clickControlWith(plan.dialog, IDOK,
                                MOD_SHIFT_KEY | (vertical ? MOD_CTRL_KEY : MOD_NONE_KEY));
      },
      [&plan] { return closed(plan.dialog); }};
}

SteerStep pressFill(Plan& plan) {
  return {"press \"F\xC3\xBCllen\"", nullptr, [&plan] { return clickControl(plan.dialog, IDOK); },
          [&plan] { return closed(plan.dialog); }};
}

std::string steerMainDialog(Steering& steering, const DialogOptions& o, bool paletteNote) {
  std::string error;
  Plan plan;
  plan.dialog = awaitMainDialog(steering, o.accept, error);
  if (!plan.dialog) {
    if (error.empty() && !steering.selectorReturned) error = "the dialog did not open";
    return error;
  }
  if (!attachDriver(plan.dialog)) error = "could not watch the dialog's input";
  if (error.empty()) {
    settle(plan.dialog);
    std::vector<SteerStep> steps;
    if (!o.collection.empty()) steps.push_back(chooseCollection(plan, o.collection));
    if (!o.select.empty()) steps.push_back(selectPattern(plan, o.select));
    if (!o.palette.empty())
      for (SteerStep& step : loadPalette(plan, o.palette, paletteNote))
        steps.push_back(std::move(step));
    if (o.resize != 0) steps.push_back(chooseSize(plan, o.resize));
    if (o.generate) steps.push_back(pressGenerate(plan, MOD_NONE_KEY, "--generate"));
    if (o.size != 0) steps.push_back(showSize(plan, o.size));
    if (o.mix) steps.push_back(pressGenerate(plan, MOD_SHIFT_KEY, "--mix"));
    if (o.mix && o.size != 0) steps.push_back(checkMadeSize(plan, o.size));
    if (o.anchor != 0) steps.push_back(chooseAnchor(plan, o.anchor == 2));
    if (o.gradient) {
      steps.push_back(pickGradientStart(plan, o));
      steps.push_back(pressGradientFill(plan, o.vertical));
    } else if (o.accept) {
      steps.push_back(pressFill(plan));
    }
    error = runSteps(steps, watchOfPlan(plan, o.accept));
  }
  if (!error.empty() && o.accept && !cancelDialog(plan.dialog))
    error += "; the dialog could not be cancelled";
  if (closed(plan.dialog)) disarmWatchdog(steering.watchdog);
  detachDriver();
  return error;
}

// A selector that shows no dialog of its own: whatever window comes up
// while it runs (the plug-in's "LOAD" box, say) is reported and answered.
std::string answerWhileRunning(Steering& steering) {
  std::string error;
  while (!steering.selectorReturned) {
    if (HWND stray = findOtherDialog(nullptr)) {
      attachDriver(stray);  // the selector's thread: the answer can be real input
      answerStray(stray);
      detachDriver();
      error = "a window nobody asked for came up, so the run was given up";
      continue;
    }
    lookAgainAfter(steering, 10);
  }
  return error;
}

std::string steerAboutBox(Steering& steering) {
  HWND box = nullptr;
  for (int waited = 0; !box && waited < kOpenTimeoutMs && !steering.selectorReturned;
       waited += 10) {
    box = waitForMessageBox(0);
    if (!box) lookAgainAfter(steering, 10);
  }
  if (!box) return steering.selectorReturned ? std::string() : "the about box did not open";
  if (!attachDriver(box)) return "could not watch the about box's input";
  std::string error =
      runSteps({{"press OK in the about box", nullptr, [box] { return clickControl(box, IDOK); },
                 [box] { return closed(box); }}},
               watchOf(box, true));
  if (!closed(box) && !pressButtonSurely(box, IDOK, kCloseTimeoutMs))
    error = "the about box did not close";
  if (closed(box)) disarmWatchdog(steering.watchdog);
  detachDriver();
  return error;
}

}  // namespace

int parseDialogOption(DialogOptions& options, const std::vector<std::string>& args, size_t index,
                      std::string& error) {
  const std::string& arg = args[index];
  if (arg == "--accept" || arg == "--generate" || arg == "--mix") {
    (arg == "--accept"     ? options.accept
     : arg == "--generate" ? options.generate
                           : options.mix) = true;
    return 1;
  }
  if (arg == "--size" || arg == "--resize") {
    const std::string value = index + 1 < args.size() ? args[index + 1] : std::string();
    if (value.size() != 1 || value[0] < '2' || value[0] > '8') {
      error = arg + " wants a pattern size from 2 to 8" +
              (index + 1 < args.size() ? ", not \"" + value + "\"" : std::string());
      return -1;
    }
    (arg == "--size" ? options.size : options.resize) = value[0] - '0';
    return 2;
  }
  if (arg == "--gradient" || arg == "--direction" || arg == "--anchor") {
    const bool has = index + 1 < args.size();
    const std::string value = has ? args[index + 1] : std::string();
    const std::string given = has ? ", not \"" + value + "\"" : std::string();
    if (arg == "--direction") {
      if (value != "horizontal" && value != "vertical") {
        error = "--direction wants horizontal or vertical" + given;
        return -1;
      }
      options.vertical = value == "vertical";
    } else if (arg == "--anchor") {
      if (value != "image" && value != "area") {
        error = "--anchor wants image or area" + given;
        return -1;
      }
      options.anchor = value == "image" ? 2 : 1;
    } else {
      int v[6];
      char end = 0;
      if (std::sscanf(value.c_str(), "%d,%d,%d/%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5], &end) != 6 ||
          std::any_of(v, v + 6, [](int c) { return c < 0 || c > 255; })) {
        error = "--gradient wants R,G,B/R,G,B (each 0 to 255)" + given;
        return -1;
      }
      for (int k = 0; k < 6; ++k) options.gradientEnds[k / 3][k % 3] = static_cast<uint8_t>(v[k]);
      options.gradient = true;
    }
    return 2;
  }
  if (arg == "--palette") {
    if (index + 1 >= args.size() || args[index + 1].empty()) {
      error = "--palette needs a colour-table file";
      return -1;
    }
    options.palette = args[index + 1];
    return 2;
  }
  if (arg != "--collection" && arg != "--select") return 0;
  if (index + 1 >= args.size()) {
    error = arg + " needs a name";
    return -1;
  }
  std::string name;
  if (!toWindows1252(args[index + 1], name)) {
    error = arg + ": the name has characters outside Windows-1252";
    return -1;
  }
  (arg == "--collection" ? options.collection : options.select) = name;
  return 2;
}

int beforeDialog(DialogRun& run, std::string& error) {
  const DialogOptions& o = run.options->dialog;
  if (!wantsSteering(o)) return 0;
  if (run.kind != DialogKind::Main && !o.accept) return 0;
  // The file is read here first by the plug-in's own loader, so that a file
  // of no format ends the run before the dialog opens, as the tool's import does.
  bool paletteNote = false;
  DialogOptions steered = o;
  if (run.kind == DialogKind::Main && !o.palette.empty()) {
    const PaletteFile loaded = loadPaletteFile(o.palette.c_str());
    freeLoadedTable(loaded.table);
    if (loaded.result != RESULT_OK) {
      error = loaded.refused ? o.palette +
                                   " is no colour table of a known format, or no colour could be "
                                   "read from it"
                             : "cannot read the palette " + o.palette;
      return 1;
    }
    paletteNote = loaded.found > kMaxLoadedColors;
    // The open-file dialog gets the whole path: its own folder is not the host's.
    wchar_t full[4096];
    const DWORD n = GetFullPathNameW(widen(o.palette).c_str(), 4096, full, nullptr);
    if (n > 0 && n < 4096) steered.palette = narrow(full);
    if (paletteNote)
      printError(o.palette + " holds " + std::to_string(loaded.found) + " colours; the first " +
                 std::to_string(kMaxLoadedColors) + " are used");
  }
  auto* steering = new Steering;
  run.driverState = steering;
  if (o.accept)
    steering->watchdog = startWatchdog(
        kWatchdogMs,
        std::string(run.kind == DialogKind::None ? "the plug-in did not return"
                                                 : "the dialog did not close") +
            " within " + std::to_string(kWatchdogMs / 1000) + " seconds: the run was given up",
        kExitFailure);
  const DialogKind kind = run.kind;
  steering->job = startKeptJob([steering, steered, kind, paletteNote] {
    steering->error = kind == DialogKind::About  ? steerAboutBox(*steering)
                      : kind == DialogKind::Main ? steerMainDialog(*steering, steered, paletteNote)
                                                 : answerWhileRunning(*steering);
  });
  if (steering->job) return 0;
  stopWatchdog(steering->watchdog);
  delete steering;
  run.driverState = nullptr;
  error = "the dialog driver could not start";
  return 1;
}

int afterDialog(DialogRun& run, int16_t, std::string& error) {
  auto* steering = static_cast<Steering*>(run.driverState);
  if (!steering) return 0;
  steering->selectorReturned = true;
  if (steering->returned) SetEvent(steering->returned);
  joinKeptJob(steering->job);
  stopWatchdog(steering->watchdog);
  error = steering->error;
  delete steering;
  run.driverState = nullptr;
  return error.empty() ? 0 : 1;
}
