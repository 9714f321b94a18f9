#ifndef PATCHWERK_PLUGIN_DIALOG_HOST_H
#define PATCHWERK_PLUGIN_DIALOG_HOST_H
// The dialog's view of the host, read from its record, so that the dialog
// never sees the record itself.
#include "dialog/main_dialog.h"

struct HostRecord;

// The module is the library's; the owner is windowInfo's first field; the
// colour picker, when the host has one, goes to this record's pickColor
// until the next call (the host's services take no context).
DialogHost dialogHostOf(HostRecord& host, ParameterBlock* parameters);

#endif
