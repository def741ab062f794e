/*
 * Asks Windows for the process's times and memory counters; a failed query yields 0, not an error.
 */
#include "ProcessFigures.h"

#include <windows.h>

#include <psapi.h>

namespace benchfigures {

double CpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    // In units of 100 ns.
    const auto ticks = [](const FILETIME& t) {
        // The halves join into one 64-bit count: high 1 and low 0 make 4294967296 ticks, about
        // 429.5 s.
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 1e7;
}

long PeakResidentKib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)))
        return 0;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

} // namespace benchfigures
