#pragma once

#include <QObject>
#include <QTimer>

namespace zalindo {

/// The two clocks a game runs on: the ball's tick and the countdown's. They start and stop
/// together. The game uses TimerClock; tests give the main window a clock they tick by hand.
class GameClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Starts (or restarts) both clocks.
    virtual void start() = 0;
    /// Stops both clocks.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    /// The ball moves one step.
    void ballTick();
    /// One second of the game has gone.
    void countdownTick();
};

/// The game's clocks: precise Qt timers at BallTickMs and CountdownTickMs.
class TimerClock final : public GameClock {
    Q_OBJECT
public:
    explicit TimerClock(QObject* parent = nullptr);

    void start() override;
    void stop() override;
    bool isRunning() const override;

private:
    QTimer m_ball;
    QTimer m_countdown;
};

} // namespace zalindo
