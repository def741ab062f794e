/*
 * Splits stored score lines into name and score and converts both from Windows-1250 to UTF-8.
 */
#include "highscore/ScoreEntry.h"

#include "highscore/Codepage.h"

#include <algorithm>

namespace zalindo {

ScoreEntry DecodeEntry(std::string_view line) {
    return ScoreEntry{Cp1250ToUtf8(EntryName(line)), Cp1250ToUtf8(EntryScore(line))};
}

std::vector<ScoreEntry> DecodeEntries(const ScoreList& list, std::size_t count) {
    std::vector<ScoreEntry> entries;
    // `count` may be the largest size_t; reserving that much would throw.
    entries.reserve(std::min(count, list.size()));
    for (std::size_t row = 0; row < list.size() && row < count; ++row)
        entries.push_back(DecodeEntry(list[row]));
    return entries;
}

} // namespace zalindo
