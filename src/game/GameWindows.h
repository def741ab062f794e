#pragma once

#include "about/Unit3.h"
#include "game/Unit1.h"
#include "highscore/DeletePassword.h"
#include "highscore/Unit2.h"

#include <memory>

namespace zalindo {

/// The game's three windows, created in order: the main window (whose construction runs the
/// start-up sequence), then the hidden high-score and about windows. They live for the run.
struct GameWindows {
    std::unique_ptr<DeletePassword> Password;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;

    GameWindows() = default;
    GameWindows(GameWindows&&) = default;
    GameWindows& operator=(GameWindows&&) = default;
    ~GameWindows();
};

/// `passwordSettings` says where the deletion password's hash is looked up.
GameWindows CreateGameWindows(SettingsLocations passwordSettings = DefaultSettingsLocations());

/// Shows the main window (centred on the screen, the first time) and gives it the focus.
void ShowMainWindow(TForm1& form1);

} // namespace zalindo
