// The game's state without a window: the start-up state, the difficulties, presses on the ball
// in each phase and the ball put back above the arena.

#include "game/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using zalindo::GamePhase;
using zalindo::GameState;

// The index is the difficulty: 0 is the largest ball and the easiest game, 2 the smallest and
// hardest.
TEST(Difficulties, SizesCaptionsAndListsEasiestFirst) {
    struct Row {
        int size;
        const char* caption;
        const char* file;
    };
    const Row expected[] = {{45, "Tezina igre: Lako", "HighScoreLako.ini"},
                            {35, "Tezina igre: Srednje", "HighScoreSrednje.ini"},
                            {25, "Tezina igre: Tesko", "HighScoreTesko.ini"}};
    // An assertion that stops the test, because the loop below indexes `expected` up to
    // DifficultyCount and would run past its three rows if the table grew.
    ASSERT_EQ(zalindo::DifficultyCount, std::size(expected));
    for (std::size_t i = 0; i < zalindo::DifficultyCount; ++i) {
        EXPECT_EQ(zalindo::Difficulties[i].ballSize, expected[i].size);
        EXPECT_EQ(zalindo::DifficultyCaption(i), expected[i].caption);
        EXPECT_EQ(zalindo::Difficulties[i].listFile, expected[i].file);
    }
    // Past the end reads as the first, never as memory beyond the table.
    EXPECT_EQ(zalindo::DifficultyCaption(zalindo::DifficultyCount), "Tezina igre: Lako");
}

TEST(GameState, StartsReadyWithTheEasyBallAboveTheArena) {
    // The ball's left edge is random. The fixed seed makes the run repeatable, and fifty starts
    // try the range from 3 to 700 with more than one value.
    zalindo::SeedRandom(11);
    for (int i = 0; i < 50; ++i) {
        const GameState game = zalindo::StartingState();
        EXPECT_EQ(game.phase, GamePhase::Ready);
        EXPECT_EQ(game.difficulty, 0u);
        EXPECT_EQ(game.ball.size, 45);
        // Minus the ball's size: a 45 pixel ball at -45 has its lower edge just above row 0.
        EXPECT_EQ(game.ball.top, -45);
        EXPECT_GE(game.ball.left, 3);
        EXPECT_LE(game.ball.left, 700);
        EXPECT_TRUE(game.movingDown);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(game.ticksElapsed, 0);
        EXPECT_EQ(game.playerName, "Nepoznati");
    }
}

TEST(GameState, APressOnTheBallScoresOnlyWhileRunning) {
    const std::pair<GamePhase, bool> cases[] = {{GamePhase::Ready, false},
                                                {GamePhase::Running, true},
                                                {GamePhase::Paused, false},
                                                {GamePhase::Over, false}};
    for (const auto& [phase, scores] : cases) {
        GameState game;
        game.phase = phase;
        game.score = 3;
        // The return value tells whether the press scored, and it must agree with the score, which
        // goes from 3 to 4 or stays at 3.
        EXPECT_EQ(zalindo::PressBall(game), scores);
        EXPECT_EQ(game.score, scores ? 4 : 3);
    }
}

TEST(GameState, TheDifficultyChangesOutsideAGameOnly) {
    const std::pair<GamePhase, bool> cases[] = {{GamePhase::Ready, true},
                                                {GamePhase::Running, false},
                                                {GamePhase::Paused, false},
                                                {GamePhase::Over, true}};
    for (const auto& [phase, changes] : cases) {
        GameState game;
        game.phase = phase;
        // The fields are left, top and size, so this ball stands well inside the arena and a move
        // above it shows.
        game.ball = {120, 200, 45};
        EXPECT_EQ(zalindo::ChooseDifficulty(game, 2), changes);
        if (changes) {
            // The ball takes the new size and goes just above the arena, at the same left edge.
            EXPECT_EQ(game.difficulty, 2u);
            // With index 2 the size becomes 25 and the top -25, while the left edge stays 120.
            EXPECT_EQ(game.ball, (zalindo::BallBox{120, -25, 25}));
        } else {
            // A refused choice must change nothing, neither the index nor the ball's place or
            // size.
            EXPECT_EQ(game.difficulty, 0u);
            EXPECT_EQ(game.ball, (zalindo::BallBox{120, 200, 45}));
        }
    }
    GameState game;
    // The count is one past the last index. It is refused with false, and the difficulty stays as
    // it was.
    EXPECT_FALSE(zalindo::ChooseDifficulty(game, zalindo::DifficultyCount));
    EXPECT_EQ(game.difficulty, 0u);
}

// While the player types the name is whatever the box holds, also nothing; leaving the box
// empty gives the default name back.
TEST(GameState, AnEmptyNameBecomesTheDefaultNameOnlyWhenConfirmed) {
    // Only a wholly empty name is replaced, so two spaces stay as typed. The last name is UTF-8
    // bytes. Its literals are split before the "e" because a hex escape takes every hex digit that
    // follows, and "\x91e" would be read as one escape.
    const std::pair<std::string, std::string> cases[] = {{"", "Nepoznati"},
                                                         {"  ", "  "},
                                                         {"Ana", "Ana"},
                                                         {"\xC4\x90or\xC4\x91"
                                                          "e",
                                                          "\xC4\x90or\xC4\x91"
                                                          "e"}};
    // The typed text is added to the message, so a failure tells which case it was.
    for (const auto& [typed, confirmed] : cases) {
        GameState game;
        game.playerName = typed;
        zalindo::ConfirmPlayerName(game);
        EXPECT_EQ(game.playerName, confirmed) << typed;
    }
}

TEST(GameState, TheBallGoesBackAboveTheArenaKeepingSizeAndDirections) {
    GameState game;
    game.ball = {300, 200, 35};
    // Starting states move down, so with `movingDown` false a call that reset the vertical
    // direction would show.
    game.movingRight = true;
    game.movingDown = false;
    zalindo::PutBallAboveArena(game);
    EXPECT_EQ(game.ball.top, -35);
    EXPECT_EQ(game.ball.size, 35);
    // The new left edge is random and no seed is set here, so only its range is checked.
    EXPECT_GE(game.ball.left, 3);
    EXPECT_LE(game.ball.left, 700);
    EXPECT_TRUE(game.movingRight);
    EXPECT_FALSE(game.movingDown);
}

} // namespace
