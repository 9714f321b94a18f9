#ifndef PATCHWERK_HOST_RUN_H
#define PATCHWERK_HOST_RUN_H
// The phase driver: calls the plug-in's entry point with the selectors of a
// filter run, keeps the data slot and the parameters handle across runs of
// one process, and writes an output only when the plug-in's result is 0.
//
//   run:    parameters, prepare, start (the dialog), finish on the first pair;
//           prepare, start, finish on every further pair
//   repeat: prepare, start, finish on its pair
// Once prepare succeeded, finish is always called, also after a failed start,
// so that the plug-in can tidy up. The first nonzero result ends the run: it
// is printed as "result: CODE" on stdout and no further pair is done. The
// continue selector is never sent: every area is handed out by fetchAreas.
#include <cstdint>

#include "host/host_services.h"
#include "host/options.h"
#include "host/plugin_module.h"

// Exit status of the host.
enum HostExit {
  kExitOk = 0,
  kExitResult = 1,   // the plug-in's result was not 0
  kExitUsage = 2,    // bad command line
  kExitFailure = 3,  // a file, the plug-in or the dialog driver failed
};

struct HostSession {
  PluginModule plugin;
  uint32_t dataSlot = 0;         // the plug-in's InstanceBlock, kept for the process
  uint32_t parameterHandle = 0;  // its ParameterBlock, kept for the process
  WindowInfo windowInfo = {nullptr};
  HostServiceState services;
  double filterSeconds = 0;  // prepare, start and finish calls alone
};

// Calls the entry point once, traces it, and keeps what the plug-in left in
// the record's parameterHandle.
int16_t callSelector(HostSession& session, HostRecord& record, int16_t selector);

int runAbout(HostSession& session, const HostOptions& options);

// `run` and `repeat`: every pair of options.pairs.
int runPairs(HostSession& session, const HostOptions& options);

#endif
