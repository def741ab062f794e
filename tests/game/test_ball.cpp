#include "game/GameState.h"

#include <gtest/gtest.h>

using zalindo::BallBox;
using zalindo::StepBall;

TEST(Ball, LimitsPerSize) {
    for (int size : {45, 35, 25}) {
        BallBox ball{600, 400, size};
        bool right = true, down = true;
        for (int i = 0; i < 400; ++i) {
            StepBall(ball, right, down);
            ASSERT_GE(ball.left, 3);
            ASSERT_LE(ball.left, 694 - size);
            ASSERT_GE(ball.top, 3);
            ASSERT_LE(ball.top, 507 - size);
        }
    }
}
