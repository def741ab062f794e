/*
 * Starts the game and runs its event loop; the order of the locals matters, since the game's
 * windows need the QApplication and are destroyed before it.
 */
#include "app/RunGame.h"

#include "app/GameApplication.h"
#include "game/GameState.h"
#include "widgets/FontConfigPreload.h"

#include <QApplication>

#include <chrono>

namespace zalindo {

int RunGame(int& argc, char* argv[], const std::function<void(GameApplication&)>& beforeEventLoop) {
    // A default DataFolderState counts as usable, so the lists come from the working folder.
    return RunGame(argc, argv, DataFolderState{}, beforeEventLoop);
}

int RunGame(int& argc, char* argv[], const DataFolderState& dataFolder,
            const std::function<void(GameApplication&)>& beforeEventLoop) {
    FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.applicationReady();
    QApplication::setApplicationName(QStringLiteral("zalindo"));
    // The cast keeps the clock's low bits, which differ most between two starts.
    SeedRandom(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    GameApplication game(DefaultSettingsLocations(), nullptr, dataFolder);
    game.start();
    if (beforeEventLoop)
        beforeEventLoop(game);
    const int result = QApplication::exec();
    fontConfig.wait();
    return result;
}

} // namespace zalindo
