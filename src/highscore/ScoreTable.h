#pragma once

// The high-score lists: their rules in memory (ScoreRules.h), their files' bytes
// (ScoreFileFormat.h) and their files' loading and saving (ScoreFiles.h).
#include "highscore/ScoreFileFormat.h"
#include "highscore/ScoreFiles.h"
#include "highscore/ScoreRules.h"
