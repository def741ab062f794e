#pragma once

#include "game/GameClock.h"

namespace testsupport {

/// A clock the test ticks by hand: the ball's and the countdown's ticks come when the test says,
/// whether or not the game has started the clock (a stray tick is the test's to send).
class ManualClock : public zalindo::GameClock {
public:
    using GameClock::GameClock;

    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

    void tickBall(int times = 1) {
        for (int i = 0; i < times; ++i)
            Q_EMIT ballTick();
    }
    void tickCountdown(int times = 1) {
        for (int i = 0; i < times; ++i)
            Q_EMIT countdownTick();
    }

private:
    bool m_running = false;
};

} // namespace testsupport
