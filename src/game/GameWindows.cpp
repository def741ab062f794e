#include "game/GameWindows.h"

namespace zalindo {

GameWindows::~GameWindows() {
    // The main window refers to the other two; it goes first.
    Form1.reset();
}

GameWindows CreateGameWindows(SettingsLocations passwordSettings) {
    GameWindows windows;
    windows.Password = std::make_unique<DeletePassword>(std::move(passwordSettings));
    windows.Form1 = std::make_unique<TForm1>();
    windows.Form2 = std::make_unique<TForm2>(windows.Form1->Tables, *windows.Password);
    windows.Form3 = std::make_unique<TForm3>();
    windows.Form1->setDialogs(windows.Form2.get(), windows.Form3.get());
    return windows;
}

void ShowMainWindow(TForm1& form1) {
    form1.show();
    form1.raise();
    form1.activateWindow();
}

} // namespace zalindo
