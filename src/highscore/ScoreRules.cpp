#include "highscore/ScoreRules.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace zalindo {

namespace {

constexpr std::int32_t MaxScore = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MinScore = std::numeric_limits<std::int32_t>::min();

int DigitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::int32_t Saturate(std::uint64_t magnitude, bool negative) {
    if (negative) {
        const auto limit = static_cast<std::uint64_t>(MaxScore) + 1;
        return magnitude >= limit ? MinScore : -static_cast<std::int32_t>(magnitude);
    }
    return magnitude > static_cast<std::uint64_t>(MaxScore) ? MaxScore
                                                            : static_cast<std::int32_t>(magnitude);
}

} // namespace

std::int32_t ScoreValue(std::string_view scoreText) {
    std::size_t i = 0;
    while (i < scoreText.size() && scoreText[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < scoreText.size() && (scoreText[i] == '+' || scoreText[i] == '-')) {
        negative = scoreText[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < scoreText.size() &&
        (scoreText[i] == '$' || scoreText[i] == 'x' || scoreText[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < scoreText.size() && scoreText[i] == '0' &&
               (scoreText[i + 1] == 'x' || scoreText[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Anything beyond 2^32 saturates the same way, so the magnitude is capped there and never
    // overflows, however many digits an edited file holds.
    constexpr std::uint64_t MagnitudeCap = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    for (; i < scoreText.size(); ++i) {
        const int digit = DigitValue(scoreText[i], base);
        if (digit < 0) {
            // Reading stopped early: the digits so far count, the sign does not.
            return Saturate(magnitude, false);
        }
        magnitude = std::min(magnitude * base + static_cast<unsigned>(digit), MagnitudeCap);
    }
    return Saturate(magnitude, negative);
}

std::string CanonicalScore(std::int32_t value) {
    return std::to_string(value);
}

std::string_view EntryName(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
}

std::string_view EntryScore(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

std::string EntryLine(std::string_view storedName, std::int32_t score) {
    return std::string(storedName) + "=" + CanonicalScore(score);
}

std::string WithScore(std::string_view line, std::int32_t value) {
    return EntryLine(EntryName(line), value);
}

void SortTable(ScoreList& list) {
    const std::size_t n = list.size();
    if (n < 2) {
        return;
    }
    std::vector<std::int32_t> value(n);
    for (std::size_t i = 0; i < n; ++i) {
        value[i] = ScoreValue(EntryScore(list[i]));
    }
    // The list's rule is a bottom-up bubble sort that swaps only strictly smaller-above-greater
    // pairs and rewrites the score text of both entries of every swap. Such a sort swaps each
    // inverted pair exactly once and nothing else, so an entry is rewritten exactly when some
    // entry above it has a smaller number or some entry below it a greater one.
    std::vector<bool> exchanged(n, false);
    std::int32_t smallestAbove = MaxScore;
    for (std::size_t i = 0; i < n; ++i) {
        if (smallestAbove < value[i]) {
            exchanged[i] = true;
        }
        smallestAbove = std::min(smallestAbove, value[i]);
    }
    std::int32_t greatestBelow = MinScore;
    for (std::size_t i = n; i-- > 0;) {
        if (greatestBelow > value[i]) {
            exchanged[i] = true;
        }
        greatestBelow = std::max(greatestBelow, value[i]);
    }

    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&value](std::size_t a, std::size_t b) { return value[a] > value[b]; });

    ScoreList sorted;
    sorted.reserve(n);
    for (const std::size_t from : order) {
        if (exchanged[from]) {
            sorted.push_back(WithScore(list[from], value[from]));
        } else {
            sorted.push_back(std::move(list[from]));
        }
    }
    list = std::move(sorted);
}

void ClearTable(ScoreList& list) {
    if (list.size() < TableDesignSize) {
        list.resize(TableDesignSize);
    }
    for (std::size_t i = 0; i < TableDesignSize; ++i) {
        list[i] = PlaceholderEntry;
    }
}

bool EnterScore(ScoreList& list, std::int32_t score, std::string_view storedName) {
    if (list.empty()) {
        return false;
    }
    std::int32_t lowest = MaxScore;
    for (const std::string& line : list) {
        lowest = std::min(lowest, ScoreValue(EntryScore(line)));
    }
    if (score <= lowest) {
        return false;
    }
    std::string line = EntryLine(storedName, score);
    // A blank first line (left by hand-editing) is taken over by the result rather than pushed
    // down; the list then already has its length and loses no entry.
    const bool blankFirst = list.front().empty() || list.front() == "=";
    if (blankFirst) {
        list.front() = std::move(line);
    } else {
        list.insert(list.begin(), std::move(line));
    }
    SortTable(list);
    if (!blankFirst) {
        list.pop_back();
    }
    return true;
}

} // namespace zalindo
