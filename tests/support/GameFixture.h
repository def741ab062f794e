#pragma once

#include "game/GameWindows.h"

#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

/// The game's windows as the program creates them, run in a scratch data folder (the current
/// folder, as for the game) with no settings files, so that every test starts from the shipped
/// defaults and leaves no list behind.
class GameFixture {
public:
    /// Creates the windows; false when the scratch folder could not be made.
    bool create() {
        if (!dir.isValid())
            return false;
        QDir::setCurrent(dir.path());
        windows = zalindo::CreateGameWindows(
            {dir.filePath("no-user-settings.conf"), {dir.filePath("no-shipped.conf")}});
        return true;
    }

    /// Closes every window of the game.
    void destroy() { windows = zalindo::GameWindows(); }

    TForm1* form() const { return windows.Form1.get(); }

    QTemporaryDir dir;
    zalindo::GameWindows windows;
};

} // namespace testsupport
