// The host's dialog driver: --collection NAME, --select NAME, --size N,
// --generate, --mix and --accept steer the plug-in's dialog from a second
// thread with real input (host/steer_driver.h), in this order, just as a user
// would choose the drop-down item, click the list item, press the size radio,
// click "&G" (with Shift for the mixed pattern) and press "&Füllen".
#include <string>
#include <thread>

#include "host/dialog_hook.h"
#include "host/options.h"
#include "host/steer_driver.h"
#include "host/win_text.h"
#include "ui/control_ids.h"

namespace {

constexpr int kOpenTimeoutMs = 30000;

// The dialog's texts are Windows-1252; the command line is UTF-8.
bool toWindows1252(const std::string& utf8, std::string& text) {
  const std::wstring wide = widen(utf8);
  if (wide.empty()) {
    text.clear();
    return utf8.empty();
  }
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.c_str(),
                                    static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
  text.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                      &text[0], n, nullptr, &lost);
  return n > 0 && !lost;
}
constexpr int kCloseTimeoutMs = 15000;

struct Steering {
  std::thread thread;
  std::string error;
};

bool wantsSteering(const DialogOptions& o) {
  return o.accept || !o.collection.empty() || !o.select.empty() || o.size != 0 || o.generate ||
         o.mix;
}

// Clicks "&G" with the modifiers and checks that a pattern was added.
std::string generate(HWND dialog, unsigned modifiers, const std::string& option) {
  const size_t before = readList(dialog, IDC_PATTERN_LIST).items.size();
  if (!clickControlWith(dialog, IDC_GENERATE, modifiers) || !settle(dialog))
    return option + ": could not press \"&G\"";
  if (readList(dialog, IDC_PATTERN_LIST).items.size() != before + 1)
    return option + ": no pattern was added (the colour table has no colours?)";
  return std::string();
}

// Leaves the dialog with "Abbrechen", answering a question to save with No,
// so that a failed steering does not leave the host waiting for a user.
void cancelDialog(HWND dialog) {
  if (!IsWindow(dialog)) return;
  clickControl(dialog, IDCANCEL);
  if (waitUntilGone(dialog, 2000)) return;
  if (HWND box = waitForMessageBox(2000)) {
    if (!pressButton(box, IDNO)) pressButton(box, IDOK);
  }
  waitUntilGone(dialog, kCloseTimeoutMs);
}

// "&Füllen", and what to do when a message box answers instead of the dialog
// closing (a collection that could not be saved).
std::string accept(HWND dialog) {
  if (!clickControl(dialog, IDOK)) return "could not press the fill button";
  for (int waited = 0; waited < kCloseTimeoutMs; waited += 50) {
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return std::string();
    if (HWND box = waitForMessageBox(0)) {
      std::string text = messageBoxText(box);
      pressButton(box, IDOK);
      cancelDialog(dialog);
      return "the dialog did not close: " + text;
    }
    Sleep(50);
  }
  return "the dialog did not close";
}

std::string steerMainDialog(const DialogOptions& o) {
  HWND dialog = waitForMainDialog(kOpenTimeoutMs);
  if (!dialog) return "the dialog did not open";
  if (!attachDriver(dialog)) return "could not watch the dialog's input";
  std::string error;
  settle(dialog);
  if (!o.collection.empty()) {
    const int item = findComboItem(dialog, IDC_COLLECTION_COMBO, o.collection);
    const int collections =
        static_cast<int>(readCombo(dialog, IDC_COLLECTION_COMBO).items.size()) - 4;
    if (item < 0 || item >= collections)
      error = "no collection named '" + o.collection + "'";
    else if (!chooseComboItem(dialog, IDC_COLLECTION_COMBO, item) || !settle(dialog))
      error = "could not choose the collection '" + o.collection + "'";
  }
  if (error.empty() && !o.select.empty()) {
    const int item = findListItem(dialog, IDC_PATTERN_LIST, o.select);
    if (item < 0)
      error = "no pattern named '" + o.select + "'";
    else if (!clickListItem(dialog, IDC_PATTERN_LIST, item))
      error = "could not select the pattern '" + o.select + "'";
  }
  if (error.empty() && o.size != 0) {
    const int radio = IDC_SIZE_2X2 + o.size - 2;
    if (!clickControl(dialog, radio) || !settle(dialog) ||
        checkedRadio(dialog, IDC_SIZE_2X2, IDC_SIZE_8X8) != radio)
      error = "could not choose the size " + std::to_string(o.size);
  }
  if (error.empty() && o.generate) error = generate(dialog, MOD_NONE_KEY, "--generate");
  if (error.empty() && o.mix) error = generate(dialog, MOD_SHIFT_KEY, "--mix");
  if (!error.empty()) {
    if (o.accept) cancelDialog(dialog);
  } else if (o.accept) {
    error = accept(dialog);
  }
  detachDriver();
  return error;
}

std::string steerAboutBox() {
  HWND box = waitForMessageBox(kOpenTimeoutMs);
  if (!box) return "the about box did not open";
  if (!attachDriver(box)) return "could not watch the about box's input";
  std::string error;
  if (!pressButton(box, IDOK) || !waitUntilGone(box, kCloseTimeoutMs))
    error = "the about box did not close";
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
  if (arg == "--size") {
    const std::string value = index + 1 < args.size() ? args[index + 1] : std::string();
    if (value.size() != 1 || value[0] < '2' || value[0] > '8') {
      error = "--size wants a pattern size from 2 to 8" +
              (index + 1 < args.size() ? ", not \"" + value + "\"" : std::string());
      return -1;
    }
    options.size = value[0] - '0';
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

std::string dialogOptionsUsage() {
  return "  --collection NAME  choose the collection NAME in the dialog\n"
         "  --select NAME      select the pattern NAME in the dialog\n"
         "  --size N           then press the size radio N (2 to 8)\n"
         "  --generate         then press \"&G\" (a checkerboard for the host colour)\n"
         "  --mix              then Shift+click \"&G\": a pattern of the chosen size that\n"
         "                     mixes the table's colours to match the host colour\n"
         "  --accept           then press \"F\xC3\xBCllen\" (close the about box)\n";
}

int beforeDialog(DialogRun& run, std::string& error) {
  const DialogOptions& o = run.options->dialog;
  if (!wantsSteering(o)) return 0;
  if (run.kind == DialogKind::About && !o.accept) return 0;
  auto* steering = new Steering;
  run.driverState = steering;
  const bool about = run.kind == DialogKind::About;
  steering->thread = std::thread(
      [steering, o, about] { steering->error = about ? steerAboutBox() : steerMainDialog(o); });
  return 0;
}

int afterDialog(DialogRun& run, int16_t, std::string& error) {
  auto* steering = static_cast<Steering*>(run.driverState);
  if (!steering) return 0;
  steering->thread.join();
  error = steering->error;
  delete steering;
  run.driverState = nullptr;
  return error.empty() ? 0 : 1;
}
