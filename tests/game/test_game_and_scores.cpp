// A whole game's way into the high-score lists: the end of a game records its result, announces
// an entry and shows it; the labels of the high-score window are refilled only where they should.

#include "about/AboutWindow.h"
#include "app/GameApplication.h"
#include "files/AppError.h"
#include "game/ArenaWidget.h"
#include "game/MainWindow.h"
#include "highscore/HighScoreWindow.h"
#include "support/Controls.h"
#include "support/ManualClock.h"
#include "support/ModalScript.h"
#include "widgets/ColorBox.h"
#include "widgets/ErrorBox.h"
#include "widgets/Shape.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

using testsupport::Find;
using testsupport::ModalScript;

class GameAndScoresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    testsupport::ManualClock m_clock;
    std::unique_ptr<zalindo::GameApplication> m_game;
    std::unique_ptr<ModalScript> m_script;
    zalindo::MainWindow* form = nullptr;

    QPushButton* button(const char* name) const { return Find<QPushButton>(form, name); }
    QDialog* highScoreWindow() const { return m_game->highScoreWindow(); }
    /// What the high-score window shows in row `row` (0..9) of tab `tab` ('L', 'S' or 'T').
    QString shownName(char tab, int row) const {
        return Find<QLabel>(highScoreWindow(),
                            qPrintable(QStringLiteral("lblIme%1%2").arg(row + 1).arg(tab)))
            ->text();
    }
    QString shownScore(char tab, int row) const {
        return Find<QLabel>(highScoreWindow(),
                            qPrintable(QStringLiteral("lblSkor%1%2").arg(row + 1).arg(tab)))
            ->text();
    }

    /// A game with `presses` points on the ball, played out to its last countdown tick.
    void playAGame(int presses) {
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        m_clock.tickBall(50);
        const auto* arena = Find<zalindo::ArenaWidget>(form, "shArena");
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, arena->ballRect().center());
        // Each tick runs as the timer runs it: an error ends the tick and shows the error box.
        m_clock.tickCountdown(zalindo::GameLengthTicks);
    }

    /// The game as the program starts it: the other windows follow the main window's first frame.
    void startAsTheProgramDoes(zalindo::SettingsLocations settings) {
        m_game = std::make_unique<zalindo::GameApplication>(std::move(settings), &m_clock);
        form = &m_game->mainWindow();
        m_game->start();
    }

    QByteArray fileBytes(const QString& name) const {
        QFile file(m_dir->filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// The game with all its windows created at once, the main window shown; `dataFolder` is
    /// what the start found of the player's folder.
    void start(const zalindo::DataFolderState& dataFolder = {}) {
        zalindo::SettingsLocations settings{m_dir->filePath("no-user-settings.conf"),
                                            {QStringLiteral(ZALINDO_SHIPPED_SETTINGS)}};
        m_game = std::make_unique<zalindo::GameApplication>(settings, &m_clock, dataFolder);
        m_game->createWindows();
        form = &m_game->mainWindow();
        form->show();
        form->raise();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QDir::setCurrent(m_dir->path());
        m_script = std::make_unique<ModalScript>();
    }

    void cleanup() {
        m_game.reset();
        m_script.reset();
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // The program shows its main window before it creates the other two: they follow its first
    // frame, and the high-score lists are filled as the first activation fills them.
    void theProgramCreatesTheOtherWindowsAfterTheFirstFrame() {
        writeFile("HighScoreLako.ini", "Ana=9\r\n");
        startAsTheProgramDoes({m_dir->filePath("no-user-settings.conf"), {}});
        QVERIFY(form->isVisible());
        QVERIFY(!m_game->highScoreWindow() && !m_game->aboutWindow());
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(m_game->highScoreWindow() && m_game->aboutWindow());
        // They are the main window's own (window systems keep them over it).
        QCOMPARE(highScoreWindow()->parentWidget(), form);
        QCOMPARE(Find<QDialog>(form, "Form3"), static_cast<QDialog*>(m_game->aboutWindow()));
        QCOMPARE(shownName('L', 0), QStringLiteral("Ana"));
        QCOMPARE(shownScore('L', 0), QStringLiteral("9"));
    }

    // A command that needs one of them sooner creates them at once.
    void aCommandBeforeTheFirstFrameCreatesTheOtherWindows() {
        startAsTheProgramDoes({m_dir->filePath("no-user-settings.conf"), {}});
        QVERIFY(!m_game->aboutWindow());
        QDialog* opened = nullptr;
        m_script->onNextDialog([&](QDialog* dialog) {
            opened = dialog;
            dialog->reject();
        });
        button("BitBtn4")->click();
        QVERIFY(m_game->aboutWindow() && m_game->highScoreWindow());
        QCOMPARE(opened, static_cast<QDialog*>(m_game->aboutWindow()));
    }

    void aQualifyingResultIsSavedAnnouncedAndShown() {
        start();
        QTest::mouseClick(Find<QWidget>(form, "ShSrednje"), Qt::LeftButton);
        Find<QLineEdit>(form, "edIme")->setText(QString::fromUtf8("Đorđe"));
        bool shownOnItsTab = false;
        m_script->onNextDialog([&](QDialog* dialog) {
            shownOnItsTab = dialog == highScoreWindow() &&
                            Find<QTabWidget>(dialog, "PageControl1")->currentIndex() == 1;
            dialog->accept();
        });
        playAGame(3);
        QVERIFY(shownOnItsTab);
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].text,
                 QString::fromUtf8("Čestitamo! Dospeli ste na highscore listu!"));
        QCOMPARE(shownName('S', 0), QString::fromUtf8("Đorđe"));
        QCOMPARE(shownScore('S', 0), QStringLiteral("3"));
        // Written in Windows-1250, ten lines, the new one on top.
        const QByteArray saved = fileBytes("HighScoreSrednje.ini");
        QVERIFY(saved.startsWith("\xD0or\xF0"
                                 "e=3\r\n"));
        QCOMPARE(saved.count("\r\n"), 10);
        QVERIFY(fileBytes("HighScoreLako.ini").isEmpty()); // untouched lists are not written
        QCOMPARE(button("BitBtn1")->text(), QStringLiteral("Nova igra"));
    }

    void aResultThatDoesNotQualifyIsNeitherSavedNorAnnounced() {
        writeFile("HighScoreLako.ini", "Ana=9\r\nBoba=4\r\n");
        start();
        playAGame(4); // equal to the lowest: not enough
        QVERIFY(m_script->boxes.empty());
        QCOMPARE(fileBytes("HighScoreLako.ini"), QByteArray("Ana=9\r\nBoba=4\r\n"));
        QCOMPARE(m_game->highScores().entries(0),
                 (std::vector<zalindo::ScoreEntry>{{"Ana", "9"}, {"Boba", "4"}}));
    }

    void aFailedSaveIsReportedAndNotAnnounced() {
        start();
        // The working folder disappears under the game: the list can't be written any more.
        QDir::setCurrent(QDir::tempPath());
        QVERIFY(m_dir->remove());
        playAGame(2);
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QVERIFY(m_script->boxes[0].text.startsWith("Cannot create file \""));
        QVERIFY(m_script->boxes[0].text.endsWith("."));
        QCOMPARE(m_script->boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(m_script->boxes[0].title, zalindo::ApplicationTitle());
        QVERIFY(!highScoreWindow()->isVisible());
        // The list in memory keeps the result, and the game has ended as usual.
        QCOMPARE(m_game->highScores().entries(0).front(), (zalindo::ScoreEntry{"Nepoznati", "2"}));
        QCOMPARE(button("BitBtn1")->text(), QStringLiteral("Nova igra"));
    }

    // A result whose save failed stays in memory; when the game ends it is saved once more, and
    // if that fails too the player is told which result is lost while the window is still up.
    void aResultWhoseSaveFailedIsSavedOnceMoreWhenTheGameEnds_data() {
        QTest::addColumn<bool>("writableAgain");
        QTest::newRow("saved then") << true;
        QTest::newRow("lost, and said so") << false;
    }
    void aResultWhoseSaveFailedIsSavedOnceMoreWhenTheGameEnds() {
        QFETCH(bool, writableAgain);
        const QString list = m_dir->filePath("HighScoreLako.ini");
        writeFile("HighScoreLako.ini", "Ana=9\r\nBoba=4\r\n");
        const auto writable = QFile::permissions(list);
        QVERIFY(QFile::setPermissions(list, QFile::ReadOwner | QFile::ReadGroup));
        const auto restore = qScopeGuard([&] { QFile::setPermissions(list, writable); });
        start();
        playAGame(12);
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        const QString refused = QStringLiteral("Cannot create file \"%1\". Permission denied")
                                    .arg(QDir::toNativeSeparators(list));
        QCOMPARE(m_script->boxes[0].text, refused + ".");

        if (writableAgain)
            QVERIFY(QFile::setPermissions(list, writable));
        bool windowUpBehindTheBox = false;
        m_script->onBox = [&](QMessageBox*) {
            windowUpBehindTheBox = form->isVisible();
        };
        QVERIFY(form->close());
        if (writableAgain) {
            QCOMPARE(m_script->boxes.size(), std::size_t{1});
            QCOMPARE(fileBytes("HighScoreLako.ini"), QByteArray("Nepoznati=12\r\nAna=9\r\n"));
        } else {
            QCOMPARE(m_script->boxes.size(), std::size_t{2});
            QCOMPARE(m_script->boxes[1].text,
                     QStringLiteral("The result Nepoznati (12) could not be saved in the list "
                                    "\"Lako\" and is lost. ") +
                         refused + ".");
            QCOMPARE(m_script->boxes[1].icon, QMessageBox::Critical);
            QVERIFY(windowUpBehindTheBox);
            QCOMPARE(fileBytes("HighScoreLako.ini"), QByteArray("Ana=9\r\nBoba=4\r\n"));
        }
    }

    // The player's folder that cannot be used (a file under its name, a link to a drive that
    // is not there) is named with the reason, and no list is read or saved anywhere else: not
    // in the folder the game was started in either.
    void aPlayersFolderThatCannotBeUsedIsNamedAndNoListIsKeptElsewhere() {
        const QString folder = m_dir->filePath("Zalindo");
        writeFile("Zalindo", "not a folder");
        writeFile("HighScoreLako.ini", "Ana=9\r\n"); // in the folder the game started in
        start({std::filesystem::path(folder.toStdU16String()), ENOTDIR});
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].text,
                 QStringLiteral("Cannot use folder \"%1\". Not a directory. The high-score lists "
                                "are neither read nor saved until the game is started again.")
                     .arg(QDir::toNativeSeparators(folder)));
        for (int list = 0; list < 3; ++list)
            QVERIFY(m_game->highScores().entries(list).empty());

        playAGame(12);
        QVERIFY(form->close());
        QCOMPARE(m_script->boxes.size(), std::size_t{1}); // no congratulation, nothing lost
        QCOMPARE(
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"HighScoreLako.ini", "Zalindo"}));
        QCOMPARE(fileBytes("HighScoreLako.ini"), QByteArray("Ana=9\r\n"));
    }

    // A list saved as UTF-16 (Notepad's "Unicode") is reported like an unreadable one and kept
    // as it is: no result is written over it.
    void aListSavedAsUtf16IsReportedAndKept() {
        QByteArray utf16("\xFF\xFE");
        for (const char c : QByteArray("Ana=9\r\nBoba=4\r\n"))
            utf16.append(c).append('\0');
        writeFile("HighScoreLako.ini", utf16);
        start();
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].text,
                 QStringLiteral("Cannot open file \"%1\". The file is not a list in Windows-1250 "
                                "text (it holds zero bytes, as UTF-16 text does).")
                     .arg(QDir::toNativeSeparators(m_dir->filePath("HighScoreLako.ini"))));
        playAGame(12);
        QVERIFY(form->close());
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(fileBytes("HighScoreLako.ini"), utf16);
    }

    // A message's bytes are UTF-8 on every system, whatever the system's own code page: a
    // folder named outside ASCII (a user named Đorđe on Windows) is shown as it is named, and a
    // byte that is no UTF-8 (a Linux folder's name) as U+FFFD.
    void aMessageShowsAFolderNamedOutsideAsciiAsItIsNamed() {
        const QString folder = m_dir->filePath(QString::fromUtf8("Igre Đorđa"));
        QVERIFY(QDir().mkpath(folder + "/HighScoreSrednje.ini"));
        QVERIFY(QDir::setCurrent(folder));
        start();
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        const QString list = QDir::toNativeSeparators(folder + "/HighScoreSrednje.ini");
        QVERIFY2(m_script->boxes[0].text.startsWith(
                     QStringLiteral("Cannot open file \"%1\". ").arg(list)),
                 qPrintable(m_script->boxes[0].text));

        // What ends a handler is shown by the same rule.
        const std::string bytes[] = {"C:\\Igre \xC4\x90or\xC4\x91"
                                     "a\\x",
                                     "lat\xE9n"};
        const QString shown[] = {QString::fromUtf8("C:\\Igre Đorđa\\x."),
                                 QStringLiteral("lat\uFFFDn.")};
        for (std::size_t i = 0; i < std::size(bytes); ++i) {
            zalindo::RunHandler([&] { throw zalindo::AppError(bytes[i]); }, form);
            QCOMPARE(m_script->boxes.back().text, shown[i]);
        }
    }

    void anUnreadableListIsReportedAndStartUpGoesOn() {
        QVERIFY(QDir(m_dir->path()).mkdir("HighScoreSrednje.ini"));
        start();
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        // The path as the system writes it (backslashes on Windows).
        const QString list = QDir::toNativeSeparators(m_dir->filePath("HighScoreSrednje.ini"));
        QVERIFY2(
            m_script->boxes[0].text.startsWith(QStringLiteral("Cannot open file \"%1").arg(list)),
            qPrintable(m_script->boxes[0].text));
        // Everything after it still came up.
        QCOMPARE(Find<zalindo::ArenaWidget>(form, "shArena")->ballRect().size(), QSize(45, 45));
        QCOMPARE(Find<zalindo::ColorBox>(form, "cbOkvirLoptice")->currentText(),
                 QStringLiteral("Red"));
        QCOMPARE(Find<QLineEdit>(form, "edIme")->text(), QStringLiteral("Nepoznati"));
        QVERIFY(m_game->highScores().entries(1).empty());
        QCOMPARE(m_game->highScores().entries(2).size(), std::size_t{10});
    }

    // File names are bytes: in a data folder whose name is not UTF-8 (Latin-1 "latén") the game
    // reads and saves its lists there, and shows the folder's path readably in a message.
    void aDataFolderWhoseNameIsNotUtf8HoldsTheLists() {
        if (QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows)
            QSKIP("Windows names files in UTF-16: every name is text");
        const QByteArray folder = QFile::encodeName(m_dir->path()) + "/lat\xE9n";
        QVERIFY(std::filesystem::create_directory(folder.toStdString()));
        // Qt cannot remove a folder whose name it cannot decode: the bytes go the bytes' way.
        const auto removeFolder = qScopeGuard([&folder] {
            std::filesystem::remove_all(std::filesystem::path(folder.toStdString()));
        });
        QVERIFY(
            std::filesystem::create_directory((folder + "/HighScoreSrednje.ini").toStdString()));
        {
            std::ofstream list((folder + "/HighScoreLako.ini").toStdString(), std::ios::binary);
            list << "Ana=9\r\nx=1\r\n";
        }
        std::error_code changed;
        std::filesystem::current_path(folder.toStdString(), changed);
        QVERIFY(!changed);
        start();
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].text,
                 QStringLiteral("Cannot open file \"%1/lat\uFFFDn/HighScoreSrednje.ini\". Is a "
                                "directory.")
                     .arg(m_dir->path()));
        QCOMPARE(shownName('L', 0), QStringLiteral("Ana"));
        m_script->onNextDialog([](QDialog* d) { d->accept(); });
        playAGame(12);
        std::ifstream saved((folder + "/HighScoreLako.ini").toStdString(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(saved),
                                std::istreambuf_iterator<char>()};
        QCOMPARE(bytes, std::string("Nepoznati=12\r\nAna=9\r\n"));
    }

    void labelsAreRefilledOnlyAtTheirPoints() {
        writeFile("HighScoreLako.ini", "Ana=9\r\n");
        start();
        // They were filled when the window was made.
        QCOMPARE(shownName('L', 0), QStringLiteral("Ana"));
        // Deleting every list changes them in memory and on disk, and shows nowhere until a
        // refill point...
        m_game->highScores().clearAll();
        m_script->onNextDialog([](QDialog* d) { d->accept(); });
        button("BitBtn4")->click(); // the about window: closing it refills nothing
        QCOMPARE(shownName('L', 0), QStringLiteral("Ana"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(shownName('L', 0), QStringLiteral("Ana"));
        // ...such as the high-score command.
        QString shown;
        m_script->onNextDialog([&](QDialog* d) {
            shown = shownName('L', 0);
            d->accept();
        });
        QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(shown, QStringLiteral("..."));
    }

    void theHighScoreWindowCanBeOpenedWhileAGameRunsAndTheGameGoesOn() {
        start();
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        bool ranBehind = false;
        m_script->onNextDialog([&](QDialog* d) {
            ranBehind = m_clock.isRunning();
            d->accept();
        });
        QTest::mouseClick(button("BitBtn2"), Qt::LeftButton);
        QVERIFY(ranBehind);
        QCOMPARE(button("BitBtn1")->text(), QStringLiteral("Zaustavi"));
    }
};

QTEST_MAIN(GameAndScoresTest)
#include "test_game_and_scores.moc"
