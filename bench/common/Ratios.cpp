#include "common/Ratios.h"

namespace benchsupport {

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
            continue;
        Figure figure;
        figure.secondsPerIteration =
            run.real_accumulated_time / static_cast<double>(run.iterations);
        // The library has already applied each counter's flags (per iteration, rate).
        for (const auto& [name, counter] : run.counters)
            figure.counters[name] = counter.value;
        // Kept under the name the benchmark was registered with, without the "/real_time" the
        // library appends when wall time is what it measures.
        std::string name = run.benchmark_name();
        const std::string suffix = "/real_time";
        if (name.size() > suffix.size() && name.ends_with(suffix))
            name.resize(name.size() - suffix.size());
        m_figures[name] = figure;
    }
}

const Figure* CollectingReporter::find(const std::string& name) const {
    const auto it = m_figures.find(name);
    return it == m_figures.end() ? nullptr : &it->second;
}

double Speedup(const CollectingReporter& reporter, const Ratio& ratio) {
    const Figure* measured = reporter.find(ratio.measured);
    const Figure* reference = reporter.find(ratio.reference);
    if (!measured || !reference || measured->secondsPerIteration <= 0)
        return -1;
    return reference->secondsPerIteration / measured->secondsPerIteration;
}

} // namespace benchsupport
