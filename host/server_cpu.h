#ifndef PATCHWERK_HOST_SERVER_CPU_H
#define PATCHWERK_HOST_SERVER_CPU_H
// The window thread on the processor of the Wine server. The launcher names
// it (PATCHWERK_SERVER_CPU; scripts/wine-keep.sh starts each slot's server
// on one processor of its own). The thread's many requests to the server are
// then switches on one processor, not wake-ups of another, which under a
// virtual machine cost as much as the requests.

// Runs the calling thread on the processor that `text` names (a decimal
// number) when it is one of the process's; false, and nothing changed, for
// anything else.
bool runOnProcessor(const char* text);

// runOnProcessor with PATCHWERK_SERVER_CPU, when it is set.
void followTheServer();

#endif
