#pragma once

#include "about/AboutWindow.h"
#include "game/Unit1.h"
#include "highscore/DeletePassword.h"
#include "highscore/HighScoreWindow.h"

#include <memory>

namespace zalindo {

/// The game's three windows, created in order: the main window (whose construction runs the
/// start-up sequence), then the hidden high-score and about windows, as the main window's
/// children (its transient windows). They live for the run.
struct GameWindows {
    std::unique_ptr<DeletePassword> Password;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<HighScoreWindow> Form2;
    std::unique_ptr<AboutWindow> Form3;

    GameWindows() = default;
    GameWindows(GameWindows&&) = default;
    /// Closes the windows held so far first.
    GameWindows& operator=(GameWindows&& other) noexcept;
    ~GameWindows();

private:
    /// Deletes every window, the main window's children first.
    void close();
};

/// All three windows at once, none shown. `passwordSettings` says where the deletion password's
/// hash is looked up.
GameWindows CreateGameWindows(SettingsLocations passwordSettings = DefaultSettingsLocations());

/// The game's start-up, as the program runs it: creates the main window (running its start-up
/// sequence) and shows it; the high-score and about windows are created right after its first
/// frame, or by the first command that needs them. `windows` must stay where it is for the run.
void StartGame(GameWindows& windows,
               SettingsLocations passwordSettings = DefaultSettingsLocations());

/// Shows the main window (centred on the screen, the first time) and gives it the focus.
void ShowMainWindow(TForm1& form1);

} // namespace zalindo
