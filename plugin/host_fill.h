#ifndef PATCHWERK_PLUGIN_HOST_FILL_H
#define PATCHWERK_PLUGIN_HOST_FILL_H
// The fill over the host's record: FillHost's calls become the HostRecord's
// request fields and services.
#include <cstdint>

#include "shell/fill.h"
#include "support/results.h"

struct GradientChoice;
struct HostRecord;
struct PatternRecord;

// fillPattern against the host; pattern nullptr fills nothing (result 1).
ResultCode fillFromHost(HostRecord& host, const PatternRecord* pattern,
                        FillAnchor anchor = FillAnchor::area);
// fillGradient against the host.
ResultCode gradientFromHost(HostRecord& host, const GradientChoice& gradient,
                            FillAnchor anchor = FillAnchor::area);

#endif
