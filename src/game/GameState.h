#pragma once

#include <cstdint>
#include <string>

namespace zalindo {

/// Ball sizes, steps and limits. The arena is 700 × 510 with a 3-pixel outline; the ball's left
/// edge stops 6 pixels inside the right side, by design of the original layout.
inline constexpr int BallStep = 5;
inline constexpr int BallMinLeft = 3;
inline constexpr int BallMinTop = 3;
inline constexpr int BallRightLimitBase = 694;  // right limit of Left is 694 − W
inline constexpr int BallBottomLimitBase = 507; // bottom limit of Top is 507 − W
inline constexpr int GameLengthTicks = 29;
inline constexpr int BallTickMs = 10;        // the ball's timer
inline constexpr int CountdownTickMs = 1000; // the countdown's timer
inline constexpr int TimeShownAtStart = 30;  // the time display before a game; 29 once it starts
inline constexpr const char* DefaultPlayerName = "Nepoznati";
inline constexpr int WindowWidth = 700;
inline constexpr int WindowHeight = 675;

/// The shared state of the game, alive for the whole run.
struct GameState {
    bool MovingRight = false;
    bool MovingDown = false;
    bool GameActive = false;
    bool Stopped = false;
    std::int32_t Score = 0;
    std::int32_t Difficulty = 0;
    std::int32_t TicksElapsed = 0;
    std::string PlayerName; ///< UTF-8 text
};

/// The difficulty's caption under the squares: "Tezina igre: Lako", "… Srednje", "… Tesko".
const char* DifficultyCaption(int difficulty);

/// Ball size in pixels for difficulty 1, 2 or 3 (45, 35, 25).
int BallSize(int difficulty);

/// Where the ball is: its left and top edges and its size (always square).
struct BallBox {
    int left = 0;
    int top = 0;
    int size = 45;
};

/// One tick of the ball: a 5-pixel diagonal step clamped to the limits, then the four
/// direction tests in order on the new position.
void StepBall(BallBox& ball, bool& movingRight, bool& movingDown);

/// A random left edge for a new ball: 3 to 700 inclusive, each with equal chance.
int RandomBallLeft();
/// True or false with equal chance.
bool RandomBool();
/// Seeds the game's generator (from the clock at start-up, fixed in tests).
void SeedRandom(unsigned seed);

} // namespace zalindo
