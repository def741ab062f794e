#pragma once

#include "files/DataFolder.h"
#include "highscore/DeletePassword.h"
#include "highscore/HighScores.h"

#include <QObject>

#include <memory>
#include <string>

namespace zalindo {

class AboutWindow;
class GameClock;
class HighScoreWindow;
class MainWindow;

/// The game as a whole: the high-score lists and the three windows, and the wiring between them.
///
/// Construction creates the main window (hidden) and loads the lists from the working folder,
/// showing an error box for each list that can't be read; where the player's folder could not be
/// used, one error box says which folder and why, and no list is read or saved. When the game
/// ends (the main window closes, or the application quits), a result whose save failed is saved
/// once more, and an error box names each one that still cannot be, before the window closes. The
/// high-score and about windows are the main window's children (so window systems keep them over
/// it); nothing needs them before the player can act, so start() creates them right after the main
/// window's first frame, or the first command that needs them does.
class GameApplication : public QObject {
    Q_OBJECT
public:
    /// `passwordSettings` says where the deletion password's hash is looked up; `clock` (kept,
    /// not owned) drives the game, Qt's timers by default; `dataFolder` is what the start found
    /// of the player's folder (by default: the game runs in the working folder).
    explicit GameApplication(SettingsLocations passwordSettings = DefaultSettingsLocations(),
                             GameClock* clock = nullptr, const DataFolderState& dataFolder = {});
    ~GameApplication() override;

    /// Shows the main window (centred on the screen, the first time), gives it the focus, and
    /// creates the other windows once its first frame is painted.
    void start();
    /// Creates the high-score and about windows now, unless they are there already.
    void createWindows();

    MainWindow& mainWindow() const { return *m_mainWindow; }
    HighScores& highScores() { return m_highScores; }
    /// Null until createWindows() has run.
    HighScoreWindow* highScoreWindow() const { return m_highScoreWindow.get(); }
    AboutWindow* aboutWindow() const { return m_aboutWindow.get(); }

private:
    void recordResult(std::size_t difficulty, std::int32_t score, const std::string& playerName);
    void showHighScores();
    void showAbout();
    /// The end of the game: the results whose save failed are saved once more; those that still
    /// cannot be are named in an error box each list. Once.
    void saveBeforeTheEnd();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Declared in the order they are needed, and so destroyed the other way round: the lists and
    // the password outlive every window, and the main window outlives the windows after it, its
    // children (which it would otherwise delete with itself). A new window goes at the end.
    HighScores m_highScores;
    DeletePassword m_password;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<HighScoreWindow> m_highScoreWindow;
    std::unique_ptr<AboutWindow> m_aboutWindow;
    bool m_ended = false;
};

} // namespace zalindo
