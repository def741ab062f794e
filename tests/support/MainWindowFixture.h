#pragma once

#include "game/MainWindow.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace testsupport {

/// The main window alone, on a clock the test ticks, in a scratch data folder: for tests of the
/// main window that need neither the lists nor the other windows.
class MainWindowFixture {
public:
    bool create() {
        if (!dir.isValid())
            return false;
        QDir::setCurrent(dir.path());
        window = std::make_unique<zalindo::MainWindow>(&clock);
        return true;
    }
    void destroy() { window.reset(); }

    /// Shows the window as the game does (raised, activated); false if it never became active.
    [[nodiscard]] bool show() {
        window->show();
        window->raise();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<zalindo::MainWindow> window;
};

} // namespace testsupport
