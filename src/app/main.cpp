#include "app/GameApplication.h"
#include "game/GameState.h"
#include "platform/FontConfigPreload.h"

#include <QApplication>

#include <chrono>

int main(int argc, char* argv[]) {
    zalindo::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.applicationReady();
    QApplication::setApplicationName(QStringLiteral("zalindo"));
    zalindo::SeedRandom(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    zalindo::GameApplication game;
    game.start();
    const int result = QApplication::exec();
    fontConfig.wait();
    return result;
}
