#pragma once

// What this process has used so far, as the system counts it (ProcessFigures_unix.cpp,
// ProcessFigures_win.cpp): the probe and the floor measure themselves the same way.

namespace benchfigures {

/// The CPU time (user and system) the process has used so far, in seconds.
double CpuSeconds();

/// The process's peak resident memory so far (the peak working set on Windows), in KiB.
long PeakResidentKib();

} // namespace benchfigures
