/*
 * Looks a difficulty's word up in the shared table and puts a fixed prefix before it.
 */
#include "game/Difficulty.h"

namespace zalindo {

std::string DifficultyCaption(std::size_t index) {
    const Difficulty& row = Difficulties[index < Difficulties.size() ? index : 0];
    return "Tezina igre: " + std::string(row.word);
}

} // namespace zalindo
