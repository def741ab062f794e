#pragma once

#include "app/GameApplication.h"
#include "game/MainWindow.h"
#include "support/MainWindowFixture.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

/// The whole game as the program creates it, on a clock the test ticks, run in a scratch data
/// folder (the current folder, as for the game) with no settings files, so that every test
/// starts from the shipped defaults and leaves no list behind. All its windows are created, none
/// is shown.
class GameFixture {
public:
    /// Creates the game; false when the scratch folder could not be made.
    bool create() {
        if (!dir.isValid())
            return false;
        QDir::setCurrent(dir.path());
        game = std::make_unique<zalindo::GameApplication>(
            zalindo::SettingsLocations{dir.filePath("no-user-settings.conf"),
                                       {dir.filePath("no-shipped.conf")}},
            &clock);
        game->createWindows();
        return true;
    }

    /// Closes every window of the game.
    void destroy() { game.reset(); }

    zalindo::MainWindow* window() const { return &game->mainWindow(); }

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<zalindo::GameApplication> game;
};

} // namespace testsupport
