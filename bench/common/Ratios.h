#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchsupport {

/// What one benchmark measured: wall time per iteration and its counters (per iteration).
struct Figure {
    double secondsPerIteration = 0;
    std::map<std::string, double> counters;
};

/// Prints as the console reporter does and keeps every run's figure by benchmark name, so that
/// ratios between benchmarks of the same run can be computed afterwards.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    const std::map<std::string, Figure>& figures() const { return m_figures; }
    /// The figure of `name`, or null when it did not run (filtered out or failed).
    const Figure* find(const std::string& name) const;

private:
    std::map<std::string, Figure> m_figures;
};

/// A comparison of one benchmark against its reference: how many times faster (reference time
/// over measured time), and the lowest value the guard accepts (0: reported only).
struct Ratio {
    std::string what;
    std::string measured;
    std::string reference;
    double floor = 0;
};

/// reference time / measured time, or a negative number when either is missing.
double Speedup(const CollectingReporter& reporter, const Ratio& ratio);

} // namespace benchsupport
