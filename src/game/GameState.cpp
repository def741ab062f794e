#include "game/GameState.h"

#include <algorithm>
#include <random>

namespace zalindo {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
} // namespace

const char* DifficultyCaption(int difficulty) {
    switch (difficulty) {
    case 2:
        return "Tezina igre: Srednje";
    case 3:
        return "Tezina igre: Tesko";
    default:
        return "Tezina igre: Lako";
    }
}

int BallSize(int difficulty) {
    switch (difficulty) {
    case 2:
        return 35;
    case 3:
        return 25;
    default:
        return 45;
    }
}

void StepBall(BallBox& ball, bool& movingRight, bool& movingDown) {
    const int w = ball.size;
    const int right = BallRightLimitBase - w;
    const int bottom = BallBottomLimitBase - w;

    ball.left = movingRight ? std::min(ball.left + BallStep, right)
                            : std::max(ball.left - BallStep, BallMinLeft);
    ball.top = movingDown ? std::min(ball.top + BallStep, bottom)
                          : std::max(ball.top - BallStep, BallMinTop);

    // The order matters only in theory (a ball wider than the arena); kept as the game has it.
    if (ball.left >= right)
        movingRight = false;
    if (ball.top >= bottom)
        movingDown = false;
    if (ball.left <= BallMinLeft)
        movingRight = true;
    if (ball.top <= BallMinTop)
        movingDown = true;
}

int RandomBallLeft() {
    std::uniform_int_distribution<int> dist(0, WindowWidth - 3);
    return dist(Generator()) + 3;
}

bool RandomBool() {
    std::uniform_int_distribution<int> dist(0, 1);
    return dist(Generator()) != 0;
}

void SeedRandom(unsigned seed) {
    Generator().seed(seed);
}

} // namespace zalindo
