#pragma once

// The high-score lists: their rules in memory (ScoreRules.h) and their files (ScoreFiles.h).
#include "highscore/ScoreFiles.h"
#include "highscore/ScoreRules.h"
