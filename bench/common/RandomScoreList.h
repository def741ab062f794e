#pragma once

#include "highscore/ScoreTable.h"

namespace benchsupport {

/// `count` entries "player<i>=<score>" with scores drawn from 0..999 by a fixed seed, so that
/// about a third of the lines carry a non-canonical score text ("007", "12abc").
zalindo::ScoreList RandomScoreList(std::size_t count, unsigned seed = 1);

} // namespace benchsupport
