#include "dialog/name_dialogs.h"

#include <cstring>

#include "collections/collection_list.h"
#include "dialog/callback_guard.h"
#include "dialog/main_dialog.h"
#include "dialog/window_helpers.h"
#include "support/pstring.h"
#include "support/string_table.h"
#include "ui/control_ids.h"
#include "ui/name_checks.h"

// DIALOG_NEW (a collection's name) and DIALOG_RENAME (a pattern's name). Both
// check the typed name on OK and stay open, with the text kept, when it is
// refused.

namespace {

// Shared by both dialogs; each call of askCollectionName or askPatternName
// overwrites it.
struct NameRequest {
  EditorState* state;
  uint8_t name[256];  // PString
};
NameRequest nameRequest;

NameRequest* requestOf(HWND dialog) {
  return reinterpret_cast<NameRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void openNameDialog(HWND dialog, LPARAM request) {
  SetWindowLongPtrA(dialog, DWLP_USER, request);
  setEditText(dialog, IDC_NAME_EDIT, reinterpret_cast<NameRequest*>(request)->name);
  centerDialog(dialog);
  selectAllAndFocus(dialog, IDC_NAME_EDIT);
  SetFocus(GetDlgItem(dialog, IDC_NAME_EDIT));
}

bool isCommand(WPARAM wParam, int id) { return LOWORD(wParam) == id && HIWORD(wParam) == 0; }

int collectionProblem(NameRequest& request) {
  return collectionNameProblem(*request.state, request.name, collectionNameTaken);
}
int patternProblem(NameRequest& request) { return patternNameProblem(request.name); }

// OK: takes the typed name and either ends the dialog with 1 or shows why
// the name is refused, owned by the dialog, which stays open. true when it
// ended.
bool confirmName(HWND dialog, int (*problemOf)(NameRequest&)) {
  NameRequest* request = requestOf(dialog);
  if (!request) return false;
  getEditText(dialog, IDC_NAME_EDIT, request->name);
  const int problem = problemOf(*request);
  if (problem) {
    MessageBoxA(dialog, loadText(problem), loadText2(STR_ERROR_CAPTION), MB_OK | MB_ICONWARNING);
    return false;
  }
  EndDialog(dialog, 1);
  return true;
}

INT_PTR collectionNameMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      openNameDialog(dialog, lParam);
      return FALSE;
    case WM_COMMAND:
      if (isCommand(wParam, IDOK)) {
        confirmName(dialog, collectionProblem);
      } else if (isCommand(wParam, IDCANCEL)) {
        EndDialog(dialog, 2);
      }
      return TRUE;
    case WM_CHILDACTIVATE:
    case WM_SETFONT:
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR patternNameMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      openNameDialog(dialog, lParam);
      return FALSE;
    case WM_COMMAND:
      if (isCommand(wParam, IDOK)) return confirmName(dialog, patternProblem);
      if (isCommand(wParam, IDCANCEL)) {
        EndDialog(dialog, 2);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A failure inside a name dialog ends it as cancelled: the name stays as it was.
INT_PTR CALLBACK collectionNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return guardCallback(
      TRUE, [&] { return collectionNameMessage(dialog, message, wParam, lParam); },
      [&] { EndDialog(dialog, 2); });
}

INT_PTR CALLBACK patternNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return guardCallback(
      TRUE, [&] { return patternNameMessage(dialog, message, wParam, lParam); },
      [&] { EndDialog(dialog, 2); });
}

bool askName(HWND window, EditorState& state, uint8_t* name, const char* templateName,
             DLGPROC procedure) {
  nameRequest.state = &state;
  copyPString(nameRequest.name, name);
  const INT_PTR result = DialogBoxParamA(runHost.module, templateName, window, procedure,
                                         reinterpret_cast<LPARAM>(&nameRequest));
  if (result != 1) return false;
  copyPString(name, nameRequest.name);
  return true;
}

}  // namespace

bool askCollectionName(HWND window, EditorState& state, uint8_t* name) {
  return askName(window, state, name, "DIALOG_NEW", collectionNameProc);
}

bool askPatternName(HWND window, EditorState& state, uint8_t* name) {
  return askName(window, state, name, "DIALOG_RENAME", patternNameProc);
}

void getEditText(HWND dialog, int id, uint8_t* name) {
  char text[256];
  const int length = GetDlgItemTextA(dialog, id, text, 255);
  text[length > 0 ? length : 0] = 0;
  name[0] = 0;
  appendChars(name, text, static_cast<int>(std::strlen(text)));
}

void setEditText(HWND dialog, int id, uint8_t* name) {
  if (name[0] == 255) name[0] = 254;
  name[name[0] + 1] = 0;
  SetDlgItemTextA(dialog, id, reinterpret_cast<const char*>(name + 1));
}

void selectAllAndFocus(HWND dialog, int id) {
  HWND edit = GetDlgItem(dialog, id);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}
