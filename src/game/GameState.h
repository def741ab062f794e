#pragma once

#include "game/Difficulty.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zalindo {

/// The arena is 700 × 510 with a 3-pixel outline; the ball's left edge stops 6 pixels inside the
/// right side, by design of the layout.
inline constexpr int BallStep = 5;
inline constexpr int BallMinLeft = 3;
inline constexpr int BallMinTop = 3;
inline constexpr int BallRightLimitBase = 694;  // right limit of the left edge is 694 − size
inline constexpr int BallBottomLimitBase = 507; // bottom limit of the top edge is 507 − size
inline constexpr int GameLengthTicks = 29;
inline constexpr int BallTickMs = 10;
inline constexpr int CountdownTickMs = 1000;
inline constexpr int TimeShownAtStart = 30; // the time display before a game; 29 once it starts
inline constexpr const char* DefaultPlayerName = "Nepoznati";
inline constexpr int WindowWidth = 700;
inline constexpr int WindowHeight = 675;

/// The four phases of a game (see GameControl.h for what holds in each and how they follow).
enum class GamePhase { Ready, Running, Paused, Over };

/// Where the ball is: its left and top edges and its size (always square).
struct BallBox {
    int left = 0;
    int top = 0;
    int size = 45;
    bool operator==(const BallBox&) const = default;
};

/// The state of the game, alive for the whole run.
struct GameState {
    GamePhase phase = GamePhase::Ready;
    bool movingRight = false;
    bool movingDown = true;
    std::int32_t score = 0;
    /// Countdown ticks since the game started: 0 … GameLengthTicks.
    std::int32_t ticksElapsed = 0;
    /// The row of Difficulties.
    std::size_t difficulty = 0;
    BallBox ball;
    /// The player's name as typed (UTF-8, empty while the player has cleared the name box); it
    /// goes to the high-score lists as it is, and they store it in their own form.
    std::string playerName = DefaultPlayerName;
};

/// The state at start-up: difficulty 0, its ball above the arena at a random left edge, moving
/// down and randomly right or left, the game ready.
GameState StartingState();

/// Whether a game has started and not ended (Running or Paused).
bool IsGameActive(const GameState& game);
/// Whether the ball stands still (every phase but Running).
bool IsStopped(const GameState& game);

/// One tick of the ball: a 5-pixel diagonal step clamped to the limits, then the four
/// direction tests in order on the new position.
void StepBall(BallBox& ball, bool& movingRight, bool& movingDown);
/// The same for the game's ball.
void StepBall(GameState& game);

/// Puts the ball above the arena, out of sight, at a new random left edge; it keeps its size and
/// its directions.
void PutBallAboveArena(GameState& game);

/// A press on the ball: a point while the game runs. Returns whether it counted.
bool PressBall(GameState& game);

/// The player has left the name box: an empty name becomes the default name. Any other name,
/// spaces only too, stays as it is.
void ConfirmPlayerName(GameState& game);

/// Chooses difficulty `index`, unless a game is active. The ball takes the new size and goes
/// just above the arena, keeping its left edge. Returns whether it changed anything.
bool ChooseDifficulty(GameState& game, std::size_t index);

/// A random left edge for a new ball: 3 to 700 inclusive, each with equal chance.
int RandomBallLeft();
/// True or false with equal chance.
bool RandomBool();
/// Seeds the game's generator (from the clock at start-up, fixed in tests).
void SeedRandom(unsigned seed);

} // namespace zalindo
