#ifndef PATCHWERK_PLUGIN_ENTRY_POINT_H
#define PATCHWERK_PLUGIN_ENTRY_POINT_H
// The library's entry point, exported undecorated (Patchwerk.def). Selectors
// 0 about, 1 parameters, 2 prepare, 3 start, 4 continue, 5 finish; any other
// value gives -30100. dataSlot: the host's slot for the InstanceBlock, 0
// before the first call.
#include <cstdint>

#include "abi/host_record.h"

extern "C" void PATCHWERK_CALL ENTRYPOINT(int16_t selector, HostRecord* hostRecord,
                                          uint32_t* dataSlot, int16_t* resultOut);

#endif
