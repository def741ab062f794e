#pragma once

// What the probe (the game) and the floor both measure, the same way: the first frame, and the
// ticks, wall time, CPU time and peak memory of one game. Qt and ProcessFigures only, so that the
// floor stays free of the game's code.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include "ProcessFigures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace benchfigures {

/// Quits the application right after the watched window's first paint has been delivered (and
/// flushed: the quit is queued behind it). When ZALINDO_LAUNCH_NS holds the wall-clock time the
/// program was launched at (nanoseconds since the epoch, as `date +%s%N` prints it), prints the
/// milliseconds from then to this moment: the first frame is on the screen, and whatever the
/// program queued after it, or does while exiting, is not counted.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                if (const char* launch = std::getenv("ZALINDO_LAUNCH_NS")) {
                    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch());
                    std::printf("first_frame_ms=%.3f\n", (now.count() - std::atoll(launch)) / 1e6);
                    std::fflush(stdout);
                }
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

/// The figures of one game, counted from start().
struct GameFigures {
    long ballTicks = 0;
    long countdownTicks = 0;

    void start() {
        m_cpuAtStart = CpuSeconds();
        m_wall.start();
    }

    /// Writes the figures as `name=value` lines (what bench/whole_game.sh reads) to `file`.
    void write(const QString& file) const {
        if (FILE* out = std::fopen(file.toLocal8Bit().constData(), "w")) {
            std::fprintf(out,
                         "ball_ticks=%ld\ncountdown_ticks=%ld\nwall_seconds=%.3f\n"
                         "cpu_seconds=%.3f\npeak_rss_kib=%ld\n",
                         ballTicks, countdownTicks, m_wall.nsecsElapsed() / 1e9,
                         CpuSeconds() - m_cpuAtStart, PeakResidentKib());
            std::fclose(out);
        }
    }

private:
    double m_cpuAtStart = 0;
    QElapsedTimer m_wall;
};

} // namespace benchfigures
