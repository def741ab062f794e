#include "common/LiteralSort.h"

#include <random>
#include <string>

namespace benchsupport {

void LiteralSortTable(zalindo::ScoreList& list) {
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

zalindo::ScoreList RandomScoreList(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> score(0, 999);
    std::uniform_int_distribution<int> form(0, 5);
    zalindo::ScoreList list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int value = score(random);
        std::string text;
        switch (form(random)) {
        case 0:
            text = "00" + std::to_string(value);
            break;
        case 1:
            text = std::to_string(value) + "abc";
            break;
        default:
            text = std::to_string(value);
            break;
        }
        list.push_back("player" + std::to_string(i) + "=" + text);
    }
    return list;
}

} // namespace benchsupport
