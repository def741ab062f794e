#include "app/GameApplication.h"

#include "about/AboutWindow.h"
#include "game/Difficulty.h"
#include "game/MainWindow.h"
#include "highscore/HighScoreWindow.h"
#include "platform/ErrorBox.h"

#include <QEvent>
#include <QMetaObject>

#include <filesystem>
#include <system_error>

namespace zalindo {

namespace {

std::vector<ListDescription> ListsOfTheDifficulties() {
    std::vector<ListDescription> lists;
    for (const Difficulty& difficulty : Difficulties)
        lists.push_back({std::string(difficulty.word), std::string(difficulty.listFile)});
    return lists;
}

/// Runs `then` once `window`'s first frame has been painted: queued behind the paint, so the
/// frame is on the screen first.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> then)
        : QObject(&window), m_window(window), m_then(std::move(then)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    std::function<void()> m_then;
};

} // namespace

GameApplication::GameApplication(SettingsLocations passwordSettings, GameClock* clock)
    : m_highScores(ListsOfTheDifficulties()), m_password(std::move(passwordSettings)),
      m_mainWindow(std::make_unique<MainWindow>(clock)) {
    MainWindow* window = m_mainWindow.get();
    // The working folder as the system's bytes: a QString would replace those of a name that is
    // not UTF-8, and the lists would then be looked for in a folder that is not there.
    std::error_code noFolder;
    m_highScores.load(std::filesystem::current_path(noFolder),
                      [window](const std::string& message) {
                          ShowErrorBox(QString::fromLocal8Bit(message.c_str()), window);
                      });

    connect(window, &MainWindow::gameOver, this,
            [this, window](std::size_t difficulty, std::int32_t score, const std::string& name) {
                RunHandler([&] { recordResult(difficulty, score, name); }, window);
            });
    connect(window, &MainWindow::highScoresRequested, this,
            [this, window] { RunHandler([this] { showHighScores(); }, window); });
    connect(window, &MainWindow::aboutRequested, this,
            [this, window] { RunHandler([this] { showAbout(); }, window); });
}

GameApplication::~GameApplication() = default;

void GameApplication::start() {
    new AfterFirstFrame(*m_mainWindow, [this] { createWindows(); });
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void GameApplication::createWindows() {
    if (m_highScoreWindow)
        return;
    m_highScoreWindow =
        std::make_unique<HighScoreWindow>(m_highScores, m_password, m_mainWindow.get());
    m_aboutWindow = std::make_unique<AboutWindow>(m_mainWindow.get());
}

void GameApplication::recordResult(std::size_t difficulty, std::int32_t score,
                                   const std::string& playerName) {
    // The high-score window announces a result that enters its list.
    createWindows();
    m_highScores.record(static_cast<int>(difficulty), score, playerName);
}

void GameApplication::showHighScores() {
    createWindows();
    m_highScoreWindow->showLists();
}

void GameApplication::showAbout() {
    createWindows();
    m_aboutWindow->exec();
}

} // namespace zalindo
