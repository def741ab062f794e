#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zalindo {

/// One difficulty of the game. The difficulties differ only in the size of the ball; each has
/// a square of its own colour on the options panel and a high-score list of its own, on a tab of
/// the high-score window that carries its word.
struct Difficulty {
    std::string_view word;     ///< "Lako": in the caption under the squares and on the list's tab
    int ballSize;              ///< the ball's width and height in pixels
    std::uint32_t color;       ///< its square's fill, 0xRRGGBB
    std::string_view square;   ///< its square's layout name (objectName) on the options panel
    std::string_view listFile; ///< its high-score list, in the data folder
};

/// The game's difficulties, easiest first. The first is chosen at start-up. The squares stand
/// left to right in this order.
inline constexpr auto Difficulties = std::to_array<Difficulty>({
    {"Lako", 45, 0x00FF00, "shLako", "HighScoreLako.ini"},
    {"Srednje", 35, 0xFF8000, "ShSrednje", "HighScoreSrednje.ini"},
    {"Tesko", 25, 0xFF0000, "shTesko", "HighScoreTesko.ini"},
});

inline constexpr std::size_t DifficultyCount = Difficulties.size();

/// The caption under the squares: "Tezina igre: " and the difficulty's word (an index past the
/// end gives the first's).
std::string DifficultyCaption(std::size_t index);

} // namespace zalindo
