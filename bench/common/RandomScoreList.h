#pragma once

#include "highscore/ScoreTable.h"

namespace benchsupport {

/// The list's sort exactly as its rule reads: n passes over the list, each visiting the adjacent
/// pairs from the bottom up; a strictly smaller number above a greater one swaps, and both
/// entries of a swap are rewritten as name "=" canonical number. No pass is skipped. The numbers
/// are read from the text at every visit, as the rule says. This is the yardstick the game's
/// SortTable is measured against: same result, quadratic cost.
void LiteralSortTable(zalindo::ScoreList& list);

/// `count` entries "player<i>=<score>" with scores drawn from 0..999 by a fixed seed, so that
/// about a third of the lines carry a non-canonical score text ("007", "12abc").
zalindo::ScoreList RandomScoreList(std::size_t count, unsigned seed = 1);

} // namespace benchsupport
