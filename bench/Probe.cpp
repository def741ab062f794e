// The game as the player starts it (the same start-up as the game's main), with one measurement
// added, chosen by the first argument:
//   first-frame    quit as soon as the main window has painted its first frame;
//   count-ticks F  play normally; when a game ends, write to F the ball and countdown ticks
//                  delivered, the game's wall time and the CPU time the process used over it,
//                  and the peak resident memory, then quit.
// Used by bench/whole_game.sh under Xvfb, against the floor (Floor.cpp); nothing here changes how
// the game behaves.

#include "GameFigures.h"
#include "game/GameWindows.h"
#include "platform/FontConfigPreload.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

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
    zalindo::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.applicationReady();
    QApplication::setApplicationName(QStringLiteral("zalindo"));

    // Started as the game's main starts it; the measurements are connected once the main window
    // exists, before the event loop shows it.
    zalindo::GameWindows windows;
    zalindo::StartGame(windows);
    TForm1& form = *windows.Form1;
    if (std::strcmp(mode, "first-frame") == 0) {
        form.installEventFilter(new benchfigures::QuitAfterFirstPaint(&form));
    } else if (std::strcmp(mode, "count-ticks") == 0 && argc >= 3) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        auto* figures = new benchfigures::GameFigures;
        // Connected after the game's own handlers, so each runs after the game's.
        QObject::connect(form.BitBtn1, &QPushButton::clicked, &form, [figures, &form] {
            if (form.Timer1->isActive() && figures->ballTicks == 0 && figures->countdownTicks == 0)
                figures->start();
        });
        QObject::connect(form.Timer1, &QTimer::timeout, &form, [figures] { ++figures->ballTicks; });
        QObject::connect(form.Timer2, &QTimer::timeout, &form, [figures, &form, file] {
            ++figures->countdownTicks;
            if (form.Game.TicksElapsed != zalindo::GameLengthTicks)
                return;
            figures->write(file);
            delete figures;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    } else {
        return Usage();
    }
    const int result = QApplication::exec();
    fontConfig.wait();
    return result;
}
