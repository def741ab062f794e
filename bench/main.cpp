// The benchmark program: the core and window benchmarks, then a table of each figure against
// its reference measured in the same run. `--figures=FILE` also writes the table to FILE.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "WindowBenchmarks.h"
#include "common/CoreBenchmarks.h"
#include "common/Ratios.h"
#include "game/GameState.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

/// The ball's tick period: every cost below is also given as a share of it.
constexpr double TickPeriodSeconds = zalindo::BallTickMs / 1000.0;

// `format` has to hold exactly one conversion, for a double; a result longer than 63 characters is
// cut.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Picks the largest unit that keeps the value at 1 or more, with nanoseconds at the bottom:
// 0.00002 s is below 1e-3 but not below 1e-6, so it prints as "20.0 µs".
std::string Time(double seconds) {
    if (seconds < 1e-6)
        return Format("%.1f ns", seconds * 1e9);
    if (seconds < 1e-3)
        return Format("%.1f µs", seconds * 1e6);
    if (seconds < 1)
        return Format("%.2f ms", seconds * 1e3);
    return Format("%.2f s", seconds);
}

// Finds the figures by benchmark name, so it has to be called after the run. A row with either
// figure missing is left out, which is why a filtered run gives a shorter table.
std::string Table(const CollectingReporter& reporter) {
    const std::string sort = SortTableName;
    const std::string literal = LiteralSortName;
    // {what, measured, reference}: the ratio is reference time / measured time.
    const std::vector<Ratio> ratios{
        {"1. Ball tick in the window vs repainting the whole window", WidgetTickName,
         FullRepaintName},
        {"1. Core step alone vs the window's tick", StepBallName, WidgetTickName},
        {"2. Hiding the panel (region over the panel) vs a full grab and scan", HidePanelName,
         FullGrabName},
        {"2. Picking a fuchsia arena (region over the arena) vs a full grab and scan",
         PickFuchsiaName, FullGrabName},
        {"2. Tick with a fuchsia arena (region follows the ball) vs a full grab and scan",
         FuchsiaArenaTickName, FullGrabName},
        {"2. Tick with a fuchsia ball vs a full grab and scan", FuchsiaBallTickName, FullGrabName},
        {"2. Tick with a fuchsia arena vs the ordinary tick", FuchsiaArenaTickName, WidgetTickName},
        {"3. SortTable vs the literal rule, 10 entries", sort + "/10", literal + "/10"},
        {"3. SortTable vs the literal rule, 1,000 entries", sort + "/1000", literal + "/1000"},
        {"3. SortTable vs the literal rule, 10,000 entries", sort + "/10000", literal + "/10000"},
        {"3. LoadTables (read, parse, sort) vs reading the bytes, 3 x 10,000 lines", LoadTablesName,
         ReadListsName},
        {"4. Password check vs the ordinary tick", PasswordName, WidgetTickName},
    };
    std::ostringstream out;
    out << "| Figure | per operation | reference | ratio (reference / figure) | share of the "
           "ball's tick |\n|---|---|---|---|---|\n";
    for (const Ratio& ratio : ratios) {
        const Figure* measured = reporter.find(ratio.measured);
        const Figure* reference = reporter.find(ratio.reference);
        if (!measured || !reference)
            continue;
        // A sort figure covers a batch of lists: its time is brought to one list.
        const auto perOperation = [](const Figure& f) {
            // A figure without this counter is divided by 1. With 0.002 s per iteration and a
            // counter of 100, one list costs 20 µs.
            const auto lists = f.counters.find("lists");
            return f.secondsPerIteration / (lists == f.counters.end() ? 1.0 : lists->second);
        };
        const double figure = perOperation(*measured);
        const double base = perOperation(*reference);
        // A ratio of 10 or more is shown without decimals: a reference of 50 µs over a figure of 2
        // µs gives "25×", over 40 µs "1.25×". Below 1 the figure is slower than its reference.
        out << "| " << ratio.what << " | " << Time(figure) << " | " << Time(base) << " | "
            << Format(base / figure >= 10 ? "%.0f×" : "%.2f×", base / figure) << " | "
            << Format("%.3g %%", 100 * figure / TickPeriodSeconds) << " |\n";
    }
    out << "\n| Repainted per tick | union of repainted regions, average | largest | window |\n"
           "|---|---|---|---|\n";
    for (const char* name :
         {WidgetTickName, FuchsiaArenaTickName, FuchsiaBallTickName, FullRepaintName}) {
        const Figure* f = reporter.find(name);
        // Only repainted_px is tested, and at() throws for an absent name, so a benchmark that
        // sets this counter has to set max_repainted_px and window_px as well.
        if (!f || !f->counters.contains("repainted_px"))
            continue;
        out << "| " << name << " | " << Format("%.0f px", f->counters.at("repainted_px")) << " | "
            << Format("%.0f px", f->counters.at("max_repainted_px")) << " | "
            << Format("%.0f px", f->counters.at("window_px")) << " |\n";
    }
    if (const Figure* password = reporter.find(PasswordName))
        out << "\nOne password check takes "
            << Format("%.1f", password->secondsPerIteration / TickPeriodSeconds)
            << " ball ticks of " << zalindo::BallTickMs << " ms.\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string figuresFile;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The prefix is 10 characters long, so argv[i] + 10 is the file name; the last such option
        // wins. It is kept out of `args` because the benchmark library would reject it.
        if (std::strncmp(argv[i], "--figures=", 10) == 0)
            figuresFile = argv[i] + 10;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the options it knows and lowers `count`. Anything left besides the
    // program name ends the run with 1, so Qt's own command line options are refused too.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    // Has to come before QApplication is constructed, because Qt chooses its platform plugin then.
    // A variable set to an empty string counts as not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to `count` and uses the argument array, so both have to
    // outlive `app`.
    QApplication app(count, args.data());

    // Table looks for sort figures under names ending in /10, /1000 and /10000, so these sizes and
    // those names have to change together or the rows drop out.
    RegisterCoreBenchmarks({10, 1000, 10000});
    RegisterWindowBenchmarks();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::string table = Table(reporter);
    std::printf("\n%s", table.c_str());
    if (!figuresFile.empty())
        std::ofstream(figuresFile) << table;
    return 0;
}
