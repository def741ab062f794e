// The regression guard: runs the core benchmarks briefly and fails when a ratio measured in this
// run falls below its floor. Only ratios between benchmarks of the same run are compared, never
// absolute times, and the floors are generous: the guard runs in the sanitizer build on a busy
// machine and must only catch a change of kind (a quadratic sort, a load that stopped scaling).

#include "common/CoreBenchmarks.h"
#include "common/Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using benchsupport::Ratio;

std::vector<Ratio> Floors() {
    using namespace benchsupport;
    const std::string sort = SortTableName;
    const std::string literal = LiteralSortName;
    return {
        // The literal rule makes n passes of n − 1 pairs: at 3,000 entries it is hundreds of
        // times slower than a sort that is not quadratic. (10,000 entries would take the literal
        // rule over ten seconds in the sanitizer build; the benchmark program measures them.)
        {"SortTable vs the literal rule, 3,000 entries", sort + "/3000", literal + "/3000", 20},
        {"SortTable vs the literal rule, 1,000 entries", sort + "/1000", literal + "/1000", 5},
        // Loading parses and sorts; it stays within a small multiple of reading the bytes.
        {"LoadTables vs reading the bytes, 3 x 10,000 lines", LoadTablesName, ReadListsName, 0.01},
    };
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RegisterCoreBenchmarks({1000, 3000});
    benchsupport::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int failures = 0;
    for (const Ratio& ratio : Floors()) {
        const double speedup = benchsupport::Speedup(reporter, ratio);
        const bool ok = speedup >= ratio.floor;
        std::printf("%s %s: %.2fx (floor %.2fx)\n", ok ? "ok:  " : "FAIL:", ratio.what.c_str(),
                    speedup, ratio.floor);
        if (!ok)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
