// The main dialog's procedure is the edge between user32 and the plug-in: an
// exception thrown inside a command must not leave it, since the runtime
// cannot unwind through user32's frames and the host's process would end.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialog/main_dialog.h"
#include "patterns/pattern_list.h"
#include "support/memory.h"
#include "ui/control_ids.h"
#include "ui/editor_state.h"

namespace {
INT_PTR CALLBACK silentProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

LRESULT clickNew(HWND dialog) {
  return SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NEW, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_NEW)));
}
}  // namespace

TEST(MainDialogGuard, AThrowingAllocationInACommandLeavesTheDialogRunning) {
  // The real template, then the real procedure: WM_INITDIALOG went to a
  // silent one, since setting up needs a host and a plug-in folder.
  HWND dialog =
      CreateDialogParamA(GetModuleHandleA(nullptr), "DITHERPARAM", nullptr, silentProc, 0);
  ASSERT_NE(dialog, nullptr);
  initEditorState(editorState);
  editorState.patternList = GetDlgItem(dialog, IDC_PATTERN_LIST);
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(MainDialogFilterProc));

  const long before = allocationCount();
  failAllocationAt(1, true);
  clickNew(dialog);  // through user32, as a click would come
  failAllocationAt(0);
  EXPECT_GT(allocationCount(), before) << "the command never reached an allocation";
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(editorState.patternCount, 0);

  // The dialog still works: the same command now adds a pattern.
  clickNew(dialog);
  EXPECT_EQ(editorState.patternCount, 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PATTERN_LIST, LB_GETCOUNT, 0, 0), 1);

  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(silentProc));
  DestroyWindow(dialog);
  releaseEditorState(editorState);
}
