#include "game/GameWindows.h"

#include <QEvent>
#include <QMetaObject>

namespace zalindo {

namespace {

void CreateDialogs(GameWindows& windows) {
    // The main window is their parent: they stay windows of their own, but window systems keep
    // them over it (on Wayland, where a window can't place itself, the compositor puts them
    // there), and so do their message boxes.
    TForm1* form1 = windows.Form1.get();
    windows.Form2 = std::make_unique<HighScoreWindow>(form1->Scores, *windows.Password, form1);
    windows.Form3 = std::make_unique<AboutWindow>(form1);
    form1->setDialogs(windows.Form2.get(), windows.Form3.get());
}

/// Runs the main window's pending creation of the other two windows once its first frame has
/// been painted: queued behind the paint, so the frame is on the screen first.
class AfterFirstFrame : public QObject {
public:
    explicit AfterFirstFrame(TForm1& form) : QObject(&form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_form.removeEventFilter(this);
            QMetaObject::invokeMethod(&m_form, &TForm1::ensureDialogs, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& m_form;
};

} // namespace

GameWindows& GameWindows::operator=(GameWindows&& other) noexcept {
    if (this != &other) {
        close();
        Password = std::move(other.Password);
        Form1 = std::move(other.Form1);
        Form2 = std::move(other.Form2);
        Form3 = std::move(other.Form3);
    }
    return *this;
}

GameWindows::~GameWindows() {
    close();
}

void GameWindows::close() {
    // The high-score and about windows are the main window's children, which it would delete
    // with itself: they go first, once the main window no longer refers to them.
    if (Form1)
        Form1->setDialogs(nullptr, nullptr);
    Form3.reset();
    Form2.reset();
    Form1.reset();
    Password.reset();
}

GameWindows CreateGameWindows(SettingsLocations passwordSettings) {
    GameWindows windows;
    windows.Password = std::make_unique<DeletePassword>(std::move(passwordSettings));
    windows.Form1 = std::make_unique<TForm1>();
    CreateDialogs(windows);
    return windows;
}

void StartGame(GameWindows& windows, SettingsLocations passwordSettings) {
    windows.Password = std::make_unique<DeletePassword>(std::move(passwordSettings));
    windows.Form1 = std::make_unique<TForm1>();
    TForm1& form1 = *windows.Form1;
    // Nothing needs the high-score and about windows before the player can act, and building
    // them costs a tenth of the start-up: they follow the main window's first frame, or come
    // with the first command that needs them if that is sooner.
    form1.createDialogs = [&windows] {
        CreateDialogs(windows);
    };
    form1.installEventFilter(new AfterFirstFrame(form1));
    ShowMainWindow(form1);
}

void ShowMainWindow(TForm1& form1) {
    form1.show();
    form1.raise();
    form1.activateWindow();
}

} // namespace zalindo
