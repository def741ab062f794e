// The game as the player starts it (the same start-up as the game's main), with one measurement
// added, chosen by the first argument:
//   first-frame    quit as soon as the main window has painted its first frame;
//   count-ticks F  play normally; when a game ends, write to F the ball and countdown ticks
//                  delivered, the game's wall time and the CPU time the process used over it,
//                  and the peak resident memory, then quit.
// Used by bench/whole_game.sh under Xvfb, against the floor (Floor.cpp); nothing here changes how
// the game behaves.

#include "game/GameWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return t.tv_sec + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Usage() {
    std::fprintf(stderr, "usage: zalindo_probe first-frame | count-ticks FILE\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return Usage();
    const char* mode = argv[1];
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zalindo"));

    // Started as the game's main starts it; the measurements are connected once the main window
    // exists, before the event loop shows it.
    zalindo::GameWindows windows;
    zalindo::StartGame(windows);
    TForm1& form = *windows.Form1;
    if (std::strcmp(mode, "first-frame") == 0) {
        form.installEventFilter(new QuitAfterFirstPaint(&form));
    } else if (std::strcmp(mode, "count-ticks") == 0 && argc >= 3) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        struct Counts {
            long ball = 0;
            long countdown = 0;
            double cpuAtStart = 0;
            QElapsedTimer wall;
        };
        auto* counts = new Counts;
        // Connected after the game's own handlers, so each runs after the game's.
        QObject::connect(form.BitBtn1, &QPushButton::clicked, &form, [counts, &form] {
            if (form.Timer1->isActive() && counts->ball == 0 && counts->countdown == 0) {
                counts->cpuAtStart = CpuSeconds();
                counts->wall.start();
            }
        });
        QObject::connect(form.Timer1, &QTimer::timeout, &form, [counts] { ++counts->ball; });
        QObject::connect(form.Timer2, &QTimer::timeout, &form, [counts, &form, file] {
            ++counts->countdown;
            if (form.Game.TicksElapsed != zalindo::GameLengthTicks)
                return;
            const double wall = counts->wall.nsecsElapsed() / 1e9;
            const double cpu = CpuSeconds() - counts->cpuAtStart;
            if (FILE* out = std::fopen(file.toLocal8Bit().constData(), "w")) {
                std::fprintf(out,
                             "ball_ticks=%ld\ncountdown_ticks=%ld\nwall_seconds=%.3f\n"
                             "cpu_seconds=%.3f\npeak_rss_kib=%ld\n",
                             counts->ball, counts->countdown, wall, cpu, PeakResidentKiB());
                std::fclose(out);
            }
            delete counts;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    } else {
        return Usage();
    }
    return QApplication::exec();
}
