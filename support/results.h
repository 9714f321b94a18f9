#ifndef PATCHWERK_SUPPORT_RESULTS_H
#define PATCHWERK_SUPPORT_RESULTS_H
// The error contract of the whole plug-in: every operation that can fail
// returns one of these signed 16-bit codes, 0 for success. A nonzero code of a
// host service is passed back unchanged. Operations that find nothing to do
// return 0; -1 means that nothing was current or that the user cancelled.
// No exception ever crosses the library boundary.
#include <cstdint>

enum ResultCode : int16_t {
  RESULT_OK = 0,
  RESULT_NO_PATTERN = 1,    // nothing to fill with
  RESULT_NONE = -1,         // nothing current, or cancelled by the user
  RESULT_READ_SHORT = -19,  // a read came up short
  RESULT_FILE_ERROR = -23,  // a file cannot be opened, created or written
  RESULT_OUT_OF_MEMORY = -108,
  RESULT_CANCELLED = -128,       // the user stopped or cancelled
  RESULT_BAD_SELECTOR = -30100,  // selector not handled
};

#endif
