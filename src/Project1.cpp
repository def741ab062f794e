/*
 * Runs the game's event loop, with a font preload created before QApplication, notified once that
 * exists and waited for after the loop.
 */
#include "game/GameWindows.h"
#include "platform/FontConfigPreload.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    zalindo::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.applicationReady();
    QApplication::setApplicationName(QStringLiteral("zalindo"));
    zalindo::GameWindows windows;
    zalindo::StartGame(windows);
    const int result = QApplication::exec();
    fontConfig.wait();
    return result;
}
