#include "game/GameWindows.h"

#include <QEvent>
#include <QMetaObject>

namespace zalindo {

namespace {

void CreateDialogs(GameWindows& windows) {
    windows.Form2 = std::make_unique<TForm2>(windows.Form1->Tables, *windows.Password);
    windows.Form3 = std::make_unique<TForm3>();
    windows.Form1->setDialogs(windows.Form2.get(), windows.Form3.get());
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

GameWindows::~GameWindows() {
    // The main window refers to the other two; it goes first.
    Form1.reset();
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
