// The ball's step: 5 pixels on each axis per tick, clamped to the limits, then the four
// direction tests in order on the new position.

#include "game/GameState.h"

#include <gtest/gtest.h>

#include <set>

using zalindo::BallBox;
using zalindo::StepBall;

namespace {

struct StepCase {
    const char* name;
    BallBox before;
    bool right, down;
    BallBox after;
    bool rightAfter, downAfter;
};

class BallStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(BallStep, MovesClampsAndTurns) {
    const StepCase& c = GetParam();
    BallBox ball = c.before;
    bool right = c.right, down = c.down;
    StepBall(ball, right, down);
    EXPECT_EQ(ball.left, c.after.left);
    EXPECT_EQ(ball.top, c.after.top);
    EXPECT_EQ(right, c.rightAfter);
    EXPECT_EQ(down, c.downAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BallStep,
    ::testing::Values(
        StepCase{"diagonal", {100, 100, 45}, true, true, {105, 105, 45}, true, true},
        StepCase{"upLeft", {100, 100, 45}, false, false, {95, 95, 45}, false, false},
        // The right limit is 694 − W: the ball rests on it for one tick and turns.
        StepCase{"clampRight", {647, 100, 45}, true, true, {649, 105, 45}, false, true},
        StepCase{"clampBottomHard", {600, 480, 25}, true, true, {605, 482, 25}, true, false},
        StepCase{"leftAtSix", {6, 100, 35}, false, true, {3, 105, 35}, true, true},
        StepCase{"corner", {645, 460, 45}, true, true, {649, 462, 45}, false, false},
        StepCase{"topLeftCorner", {5, 5, 45}, false, false, {3, 3, 45}, true, true},
        // Above the arena at the start of a game: slides in, the top test keeps it going down.
        StepCase{"fromAbove", {300, -45, 45}, true, true, {305, -40, 45}, true, true},
        // Left moving up by the last game: the top jumps to 3 at once and turns down.
        StepCase{"fromAboveMovingUp", {300, -45, 45}, true, false, {305, 3, 45}, true, true},
        // A start beyond the right limit.
        StepCase{"beyondRightMovingRight", {700, 100, 45}, true, true, {649, 105, 45}, false, true},
        StepCase{
            "beyondRightMovingLeft", {700, 100, 45}, false, true, {695, 105, 45}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ball, StaysWithinItsLimitsAtEverySize) {
    for (int size : {45, 35, 25}) {
        BallBox ball{3, 3, size};
        bool right = true, down = true;
        std::set<int> lefts, tops;
        for (int i = 0; i < 2000; ++i) {
            StepBall(ball, right, down);
            ASSERT_GE(ball.left, 3);
            ASSERT_LE(ball.left, 694 - size);
            ASSERT_GE(ball.top, 3);
            ASSERT_LE(ball.top, 507 - size);
            lefts.insert(ball.left);
            tops.insert(ball.top);
        }
        // It reaches both ends of both axes.
        EXPECT_EQ(*lefts.begin(), 3);
        EXPECT_EQ(*lefts.rbegin(), 694 - size);
        EXPECT_EQ(*tops.begin(), 3);
        EXPECT_EQ(*tops.rbegin(), 507 - size);
    }
}

TEST(Ball, RandomLeftCoversThreeToSevenHundred) {
    zalindo::SeedRandom(7);
    int low = 1000, high = -1;
    for (int i = 0; i < 100000; ++i) {
        const int left = zalindo::RandomBallLeft();
        low = std::min(low, left);
        high = std::max(high, left);
    }
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 700);
}

} // namespace
