#pragma once

// The list's sort taken literally, the yardstick the game's SortTable is held against: by the
// tests and the fuzzer for its result, by the benchmarks for its speed.

#include "highscore/ScoreRules.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace testsupport {

/// The list's sort exactly as its rule reads: n passes over the list, each visiting the adjacent
/// pairs from the bottom up; a strictly smaller number above a greater one swaps, and both
/// entries of a swap are rewritten as name "=" canonical number (WithScore). No pass is skipped,
/// and the numbers are read from the text at every visit, as the rule says. Same result as
/// SortTable, at quadratic cost.
inline void LiteralSort(zalindo::ScoreList& list) {
    using zalindo::EntryScore;
    using zalindo::ScoreValue;
    const std::size_t n = list.size();
    if (n < 2)
        return;
    for (std::size_t pass = 0; pass < n; ++pass) {
        for (std::size_t lower = n - 1; lower >= 1; --lower) {
            const std::size_t upper = lower - 1;
            const std::int32_t upperValue = ScoreValue(EntryScore(list[upper]));
            const std::int32_t lowerValue = ScoreValue(EntryScore(list[lower]));
            if (upperValue < lowerValue) {
                std::string movedDown = zalindo::WithScore(list[upper], upperValue);
                std::string movedUp = zalindo::WithScore(list[lower], lowerValue);
                list[lower] = std::move(movedDown);
                list[upper] = std::move(movedUp);
            }
        }
    }
}

} // namespace testsupport
