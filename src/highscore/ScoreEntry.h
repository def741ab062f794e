#pragma once

// An entry of a high-score list as the game means it: the player's name as text and the score as
// the list holds it. The lists keep their lines as the file's bytes; this is the one place a
// line becomes text for whoever shows it.

#include "highscore/ScoreRules.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zalindo {

/// One entry of a list, as UTF-8 text.
struct ScoreEntry {
    std::string name;
    /// The score text as the list holds it, not reformatted ("007" stays "007").
    std::string score;
    bool operator==(const ScoreEntry&) const = default;
};

/// The entry a list's line stands for (its name and score text, see EntryName and EntryScore).
/// A byte the list file's code page leaves undefined reads as U+FFFD, so every byte of the line
/// is one character of the entry.
ScoreEntry DecodeEntry(std::string_view line);

/// The first `count` entries of `list` (all of them when it holds fewer), best first.
std::vector<ScoreEntry> DecodeEntries(const ScoreList& list,
                                      std::size_t count = std::numeric_limits<std::size_t>::max());

} // namespace zalindo
