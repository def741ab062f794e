#include "app/GameApplication.h"

#include "about/AboutWindow.h"
#include "game/Difficulty.h"
#include "game/MainWindow.h"
#include "highscore/HighScoreWindow.h"
#include "widgets/ErrorBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QStringList>

#include <filesystem>
#include <map>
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

GameApplication::GameApplication(SettingsLocations passwordSettings, GameClock* clock,
                                 const DataFolderState& dataFolder)
    : m_highScores(ListsOfTheDifficulties()), m_password(std::move(passwordSettings)),
      m_mainWindow(std::make_unique<MainWindow>(clock)) {
    MainWindow* window = m_mainWindow.get();
    const auto showError = [window](const std::string& message) {
        ShowErrorBox(MessageText(message), window);
    };
    if (!dataFolder) {
        // Not in the folder the game was started in either: the player would look for the
        // lists in their own folder and never find what was saved there.
        m_highScores.leaveOutOfPlay(dataFolder.folder, dataFolder.error, showError);
    } else {
        // The working folder as the system's bytes: a QString would replace those of a name
        // that is not UTF-8, and the lists would then be looked for in a folder that is not
        // there.
        std::error_code noFolder;
        m_highScores.load(std::filesystem::current_path(noFolder), showError);
    }

    // However the game ends: closing the main window (also what quitting does while the event
    // loop runs), or the application told to quit otherwise.
    window->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveBeforeTheEnd(); });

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

bool GameApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close)
        saveBeforeTheEnd();
    return QObject::eventFilter(watched, event);
}

void GameApplication::saveBeforeTheEnd() {
    if (m_ended)
        return;
    m_ended = true;
    // Grouped by list, each list's results in the order of the games.
    std::map<int, std::vector<HighScores::UnsavedResult>> lost;
    for (HighScores::UnsavedResult& result : m_highScores.saveUnsavedResults())
        lost[result.list].push_back(std::move(result));
    for (const auto& [list, results] : lost) {
        QStringList named;
        for (const HighScores::UnsavedResult& result : results)
            named << QStringLiteral("%1 (%2)").arg(MessageText(result.entry.name),
                                                   MessageText(result.entry.score));
        const QString what = results.size() == 1 ? QStringLiteral("The result %1 could")
                                                 : QStringLiteral("The results %1 could");
        ShowErrorBox(
            what.arg(named.join(QStringLiteral(", "))) +
                QStringLiteral(" not be saved in the list \"%1\" and %2 lost. %3")
                    .arg(MessageText(m_highScores.title(list)),
                         results.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         MessageText(results.back().reason)),
            m_mainWindow.get());
    }
}

} // namespace zalindo
