/*
 * Holds the rules that change a game's state: the ball's steps, the points, the difficulty and the
 * random start. Whether a game is active or stopped is looked up from its phase, not stored, so
 * the two can't disagree. The random values share one generator, so the order of the draws matters
 * once it has a fixed seed.
 */
#include "game/GameState.h"

#include "game/GameControl.h"

#include <algorithm>
#include <random>

namespace zalindo {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
} // namespace

GameState StartingState() {
    GameState game;
    // Drawn before the left edge: swapping the two would change the start a given seed produces.
    game.movingRight = RandomBool();
    game.ball.left = RandomBallLeft();
    game.ball.size = Difficulties.front().ballSize;
    game.ball.top = -game.ball.size;
    return game;
}

bool IsGameActive(const GameState& game) {
    return RowOf(game.phase).gameActive;
}

bool IsStopped(const GameState& game) {
    return RowOf(game.phase).stopped;
}

void StepBall(BallBox& ball, bool& movingRight, bool& movingDown) {
    const int w = ball.size;
    const int right = BallRightLimitBase - w;
    const int bottom = BallBottomLimitBase - w;

    // At size 45 the right limit is 649: from 647 a step right gives 649, not 652, and the test
    // below turns the ball, so the next step gives 644.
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
    // Holds above the arena too: a ball at -40 goes on falling.
    if (ball.top <= BallMinTop)
        movingDown = true;
}

void StepBall(GameState& game) {
    StepBall(game.ball, game.movingRight, game.movingDown);
}

void PutBallAboveArena(GameState& game) {
    game.ball.left = RandomBallLeft();
    game.ball.top = -game.ball.size;
}

bool PressBall(GameState& game) {
    if (IsStopped(game))
        return false;
    ++game.score;
    return true;
}

void ConfirmPlayerName(GameState& game) {
    if (game.playerName.empty())
        game.playerName = DefaultPlayerName;
}

bool ChooseDifficulty(GameState& game, std::size_t index) {
    // Refusing an index past the table keeps the stored difficulty valid for later lookups.
    if (IsGameActive(game) || index >= Difficulties.size())
        return false;
    game.difficulty = index;
    game.ball.size = Difficulties[index].ballSize;
    // Depends on the size just set: -25 for size 25 puts the ball's lower edge at 0.
    game.ball.top = -game.ball.size;
    return true;
}

int RandomBallLeft() {
    // Both ends are included: 0 to 697, shifted by 3, gives 3 to 700.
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
