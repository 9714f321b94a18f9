// The host without a dialog driver: no options of its own, nothing done
// around a dialog. Linked only when host/steer*.cpp does not exist.
#include "host/dialog_hook.h"

int parseDialogOption(DialogOptions&, const std::vector<std::string>&, size_t, std::string&) {
  return 0;
}

std::string dialogOptionsUsage() { return std::string(); }

int beforeDialog(DialogRun&, std::string&) { return 0; }

int afterDialog(DialogRun&, int16_t, std::string&) { return 0; }
