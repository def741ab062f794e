/*
 * Runs a game on two repeating Qt timers and passes their timeouts on as the base class's signals.
 */
#include "game/GameClock.h"

#include "game/GameState.h"

namespace zalindo {

TimerClock::TimerClock(QObject* parent) : GameClock(parent) {
    // Named as in the layout, so that a maintainer finds them.
    m_ball.setObjectName(QStringLiteral("Timer1"));
    m_countdown.setObjectName(QStringLiteral("Timer2"));
    m_ball.setInterval(BallTickMs);
    m_countdown.setInterval(CountdownTickMs);
    for (QTimer* timer : {&m_ball, &m_countdown}) {
        // As members, the timers are destroyed before the QObject base and leave its child list,
        // so the parent never deletes them.
        timer->setParent(this);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_ball, &QTimer::timeout, this, &GameClock::ballTick);
    connect(&m_countdown, &QTimer::timeout, this, &GameClock::countdownTick);
}

void TimerClock::start() {
    // Begins a full interval: after a pause, the part of a second already gone is not counted.
    m_ball.start();
    m_countdown.start();
}

void TimerClock::stop() {
    m_ball.stop();
    m_countdown.stop();
}

bool TimerClock::isRunning() const {
    return m_ball.isActive();
}

} // namespace zalindo
