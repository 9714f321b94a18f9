#ifndef PATCHWERK_DIALOG_CALLBACK_GUARD_H
#define PATCHWERK_DIALOG_CALLBACK_GUARD_H
// The mingw i686 runtime unwinds with DWARF-2, which cannot pass through
// user32's frames: an exception that leaves a dialog procedure, a window
// procedure or a hook ends the host's process. Every procedure that Windows
// calls runs its body through guardCallback, which turns any exception into
// the procedure's answer for a failure (after onFailure, when given).
#include <windows.h>

template <typename Body, typename OnFailure>
INT_PTR guardCallback(INT_PTR failureAnswer, Body body, OnFailure onFailure) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      onFailure();
    } catch (...) {
    }
    return failureAnswer;
  }
}

template <typename Body>
INT_PTR guardCallback(INT_PTR failureAnswer, Body body) noexcept {
  return guardCallback(failureAnswer, body, [] {});
}

#endif
