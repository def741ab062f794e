// The game as the player starts it (the game's own start-up, RunGame), with one measurement
// added, chosen by the first argument:
//   first-frame    quit as soon as the main window has painted its first frame;
//   count-ticks F  play normally; when a game ends, write to F the ball and countdown ticks
//                  delivered, the game's wall time and the CPU time the process used over it,
//                  and the peak resident memory, then quit.
// Used by bench/whole_game.sh under Xvfb, against the floor (Floor.cpp); nothing here changes how
// the game behaves.

#include "GameFigures.h"
#include "app/GameApplication.h"
#include "app/RunGame.h"
#include "game/MainWindow.h"
#include "support/Controls.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zalindo_probe first-frame | count-ticks FILE\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return Usage();
    const char* mode = argv[1];
    const bool firstFrame = std::strcmp(mode, "first-frame") == 0;
    if (!firstFrame && !(std::strcmp(mode, "count-ticks") == 0 && argc >= 3))
        return Usage();
    const QString file = firstFrame ? QString() : QString::fromLocal8Bit(argv[2]);

    // The game's own start-up; the measurements are connected once the main window exists,
    // before the event loop shows it.
    return zalindo::RunGame(argc, argv, [firstFrame, file](zalindo::GameApplication& game) {
        zalindo::MainWindow& window = game.mainWindow();
        if (firstFrame) {
            window.installEventFilter(new benchfigures::QuitAfterFirstPaint(&window));
            return;
        }
        auto* figures = new benchfigures::GameFigures;
        // The game's clocks, as the layout names them.
        auto& ballTimer = *testsupport::Find<QTimer>(&window, "Timer1");
        auto& countdownTimer = *testsupport::Find<QTimer>(&window, "Timer2");
        // Connected after the game's own handlers, so each runs after the game's.
        QObject::connect(&*testsupport::Find<QPushButton>(&window, "BitBtn1"),
                         &QPushButton::clicked, &window, [figures, &ballTimer] {
                             if (ballTimer.isActive() && figures->ballTicks == 0 &&
                                 figures->countdownTicks == 0)
                                 figures->start();
                         });
        QObject::connect(&ballTimer, &QTimer::timeout, &window,
                         [figures] { ++figures->ballTicks; });
        // The last countdown tick ends the game (gameOver) before this counter sees it.
        const auto over = std::make_shared<bool>(false);
        QObject::connect(&window, &zalindo::MainWindow::gameOver, &window,
                         [over] { *over = true; });
        QObject::connect(&countdownTimer, &QTimer::timeout, &window, [figures, over, file] {
            ++figures->countdownTicks;
            if (!*over)
                return;
            figures->write(file);
            delete figures;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    });
}
