// A whole game's way into the high-score lists: the end of a game records its result, announces
// an entry and shows it; the labels of the high-score window are refilled only where they should.

#include "game/GameWindows.h"
#include "platform/ColorBox.h"
#include "platform/ErrorBox.h"
#include "platform/Shape.h"
#include "support/ModalScript.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::ModalScript;

class GameAndScoresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    zalindo::GameWindows m_windows;
    std::unique_ptr<ModalScript> m_script;
    TForm1* form = nullptr;
    zalindo::HighScoreWindow* form2 = nullptr;

    static QString label(const QWidget* window, const char* column, int tab) {
        return window
            ->findChild<QLabel*>(
                QStringLiteral("%1%2").arg(QLatin1String(column)).arg(QStringLiteral("LST")[tab]))
            ->text();
    }

    void playAGame(int presses) {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        form->shLoptica->move(200, 200);
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(form->shLoptica, Qt::LeftButton);
        // Each tick runs as the timer runs it: an error ends the tick and shows the error box.
        while (form->Game.TicksElapsed < zalindo::GameLengthTicks)
            zalindo::RunHandler([this] { form->Timer2Timer(); }, form);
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

    void start() {
        zalindo::SettingsLocations settings{m_dir->filePath("no-user-settings.conf"),
                                            {QStringLiteral(ZALINDO_SHIPPED_SETTINGS)}};
        m_windows = zalindo::CreateGameWindows(settings);
        form = m_windows.Form1.get();
        form2 = m_windows.Form2.get();
        zalindo::ShowMainWindow(*form);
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
        m_windows = zalindo::GameWindows();
        m_script.reset();
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // The program shows its main window before it creates the other two: they follow its first
    // frame, and the high-score lists are filled as the first activation fills them.
    void theProgramCreatesTheOtherWindowsAfterTheFirstFrame() {
        writeFile("HighScoreLako.ini", "Ana=9\r\n");
        zalindo::StartGame(m_windows, {m_dir->filePath("no-user-settings.conf"), {}});
        form = m_windows.Form1.get();
        QVERIFY(form->isVisible());
        QVERIFY(!m_windows.Form2 && !m_windows.Form3);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(m_windows.Form2 && m_windows.Form3);
        QCOMPARE(form->Form2, m_windows.Form2.get());
        QCOMPARE(form->Form3, m_windows.Form3.get());
        QCOMPARE(label(m_windows.Form2.get(), "lblIme1", 0), QStringLiteral("Ana"));
        QCOMPARE(label(m_windows.Form2.get(), "lblSkor1", 0), QStringLiteral("9"));
    }

    // A command that needs one of them sooner creates them at once.
    void aCommandBeforeTheFirstFrameCreatesTheOtherWindows() {
        zalindo::StartGame(m_windows, {m_dir->filePath("no-user-settings.conf"), {}});
        form = m_windows.Form1.get();
        QVERIFY(!m_windows.Form3);
        QDialog* opened = nullptr;
        m_script->onNextDialog([&](QDialog* dialog) {
            opened = dialog;
            dialog->reject();
        });
        form->BitBtn4Click();
        QVERIFY(m_windows.Form3 && m_windows.Form2);
        QCOMPARE(opened, m_windows.Form3.get());
    }

    void aQualifyingResultIsSavedAnnouncedAndShown() {
        start();
        QTest::mouseClick(form->ShSrednje, Qt::LeftButton);
        form->edIme->setText(QString::fromUtf8("Đorđe"));
        bool shownOnItsTab = false;
        m_script->onNextDialog([&](QDialog* dialog) {
            shownOnItsTab = dialog == form2 &&
                            form2->findChild<QTabWidget*>("PageControl1")->currentIndex() == 1;
            dialog->accept();
        });
        playAGame(3);
        QVERIFY(shownOnItsTab);
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].text,
                 QString::fromUtf8("Čestitamo! Dospeli ste na highscore listu!"));
        QCOMPARE(label(form2, "lblIme1", 1), QString::fromUtf8("Đorđe"));
        QCOMPARE(label(form2, "lblSkor1", 1), QStringLiteral("3"));
        // Written in Windows-1250, ten lines, the new one on top.
        const QByteArray saved = fileBytes("HighScoreSrednje.ini");
        QVERIFY(saved.startsWith("\xD0or\xF0"
                                 "e=3\r\n"));
        QCOMPARE(saved.count("\r\n"), 10);
        QVERIFY(fileBytes("HighScoreLako.ini").isEmpty()); // untouched lists are not written
        QCOMPARE(form->phase(), zalindo::GamePhase::Over);
    }

    void aResultThatDoesNotQualifyIsNeitherSavedNorAnnounced() {
        writeFile("HighScoreLako.ini", "Ana=9\r\nBoba=4\r\n");
        start();
        playAGame(4); // equal to the lowest: not enough
        QVERIFY(m_script->boxes.empty());
        QCOMPARE(fileBytes("HighScoreLako.ini"), QByteArray("Ana=9\r\nBoba=4\r\n"));
        QCOMPARE(form->Scores.entries(0), (zalindo::ScoreList{"Ana=9", "Boba=4"}));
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
        QVERIFY(!form2->isVisible());
        // The list in memory keeps the result, and the game has ended as usual.
        QCOMPARE(form->Scores.entries(0).front(), std::string("Nepoznati=2"));
        QCOMPARE(form->BitBtn1->text(), QStringLiteral("Nova igra"));
    }

    void anUnreadableListIsReportedAndStartUpGoesOn() {
        QVERIFY(QDir(m_dir->path()).mkdir("HighScoreSrednje.ini"));
        start();
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QVERIFY(m_script->boxes[0].text.startsWith(
            QStringLiteral("Cannot open file \"%1").arg(m_dir->filePath("HighScoreSrednje.ini"))));
        // Every later step of start-up still ran.
        QCOMPARE(form->shLoptica->size(), QSize(45, 45));
        QCOMPARE(form->cbOkvirLoptice->currentText(), QStringLiteral("Red"));
        QCOMPARE(form->Game.PlayerName, std::string("Nepoznati"));
        QVERIFY(form->Scores.entries(1).empty());
        QCOMPARE(form->Scores.entries(2).size(), std::size_t{10});
    }

    // File names are bytes: in a data folder whose name is not UTF-8 (Latin-1 "latén") the game
    // reads and saves its lists there, and shows the folder's path readably in a message.
    void aDataFolderWhoseNameIsNotUtf8HoldsTheLists() {
        const QByteArray folder = QFile::encodeName(m_dir->path()) + "/lat\xE9n";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        // Qt cannot remove a folder whose name it cannot decode: the bytes go the bytes' way.
        const auto removeFolder = qScopeGuard([&folder] {
            std::filesystem::remove_all(std::filesystem::path(folder.toStdString()));
        });
        QVERIFY(::mkdir((folder + "/HighScoreSrednje.ini").constData(), 0755) == 0);
        {
            std::ofstream list((folder + "/HighScoreLako.ini").toStdString(), std::ios::binary);
            list << "Ana=9\r\nx=1\r\n";
        }
        QVERIFY(::chdir(folder.constData()) == 0);
        start();
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].text,
                 QStringLiteral("Cannot open file \"%1/lat\uFFFDn/HighScoreSrednje.ini\". Is a "
                                "directory.")
                     .arg(m_dir->path()));
        QCOMPARE(label(form2, "lblIme1", 0), QStringLiteral("Ana"));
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
        // The first activation filled them.
        QCOMPARE(label(form2, "lblIme1", 0), QStringLiteral("Ana"));
        // A change of the list alone shows nowhere until a refill point...
        form->Scores.clear(0);
        m_script->onNextDialog([](QDialog* d) { d->accept(); });
        form->BitBtn4Click(); // the about window: closing it refills nothing
        QCOMPARE(label(form2, "lblIme1", 0), QStringLiteral("Ana"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(label(form2, "lblIme1", 0), QStringLiteral("Ana"));
        // ...such as the high-score command.
        QString shown;
        m_script->onNextDialog([&](QDialog* d) {
            shown = label(form2, "lblIme1", 0);
            d->accept();
        });
        QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(shown, QStringLiteral("..."));
    }

    void theHighScoreWindowCanBeOpenedWhileAGameRunsAndTheGameGoesOn() {
        start();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        bool ranBehind = false;
        m_script->onNextDialog([&](QDialog* d) {
            ranBehind = form->Timer1->isActive() && form->Timer2->isActive();
            d->accept();
        });
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QVERIFY(ranBehind);
        QCOMPARE(form->phase(), zalindo::GamePhase::Running);
    }
};

QTEST_MAIN(GameAndScoresTest)
#include "test_game_and_scores.moc"
