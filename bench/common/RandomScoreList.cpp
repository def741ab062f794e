/*
 * Builds a reproducible list of score lines: one generator, seeded by the caller, supplies both
 * the score and the form of each line, so changing the order of the draws changes the whole list.
 */
#include "common/RandomScoreList.h"

#include <random>
#include <string>

namespace benchsupport {

zalindo::ScoreList RandomScoreList(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> score(0, 999);
    std::uniform_int_distribution<int> form(0, 5);
    zalindo::ScoreList list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int value = score(random);
        std::string text;
        // Two of the six forms are non-canonical: 7 becomes "007" or "7abc".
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
