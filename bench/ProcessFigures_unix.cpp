/*
 * Reads both figures from getrusage for the whole process, its threads included.
 */
#include "ProcessFigures.h"

#include <sys/resource.h>

namespace benchfigures {

namespace {

rusage Usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

} // namespace

double CpuSeconds() {
    const rusage usage = Usage();
    const auto seconds = [](const timeval& t) {
        return t.tv_sec + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakResidentKib() {
    // Linux gives ru_maxrss in KiB already, so nothing is converted.
    return Usage().ru_maxrss;
}

} // namespace benchfigures
