#include "game/Difficulty.h"

namespace zalindo {

const Difficulty& DifficultyAt(std::size_t index) {
    return Difficulties[index < Difficulties.size() ? index : 0];
}

std::string DifficultyCaption(std::size_t index) {
    return "Tezina igre: " + std::string(DifficultyAt(index).word);
}

} // namespace zalindo
