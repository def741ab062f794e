// The main window's keyboard focus and window moves, through real Qt events on the offscreen
// platform: clicks on drawn elements leave the focus where it is, the window takes it when the
// panel is hidden, and a press with the right or middle button moves the window until that
// button's release (the right release then opens the menu).

#include "about/AboutWindow.h"
#include "game/ArenaWidget.h"
#include "game/MainWindow.h"
#include "game/OptionsPanel.h"
#include "highscore/HighScoreWindow.h"
#include "support/Controls.h"
#include "support/GameFixture.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <string>

using testsupport::Find;

class FocusAndMovingTest : public QObject {
    Q_OBJECT

    testsupport::MainWindowFixture m_main;
    zalindo::MainWindow* window = nullptr;

    QLineEdit* nameEdit() const { return Find<QLineEdit>(window, "edIme"); }
    QPushButton* startButton() const { return Find<QPushButton>(window, "BitBtn1"); }
    QMenu* menu() const { return Find<QMenu>(window, "PopupMenu"); }
    QRect ball() const { return Find<zalindo::ArenaWidget>(window, "shArena")->ballRect(); }

    // A point of the arena on the other side from the ball, well away from it.
    QPoint arenaAwayFromTheBall() const {
        return ball().center().x() < 350 ? QPoint(600, 100) : QPoint(100, 100);
    }

    // A click as the window system delivers it: at a point of the window, to whatever lies there.
    void clickAt(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(window->windowHandle(), button, {}, at);
        QTest::mouseRelease(window->windowHandle(), button, {}, at);
    }

    // Where `control` lies in the window, `offset` from its top left corner.
    QPoint inWindow(const QWidget* control, QPoint offset) const {
        return control->mapTo(window, offset);
    }

    // The game under way: started, and the ball some steps into the arena.
    void startAGame() {
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_main.clock.isRunning());
        m_main.clock.tickBall(20);
        QVERIFY(QRect(0, 0, 700, 510).contains(ball()));
    }

    // The name a game played now is recorded under.
    QString nameOfAGame() {
        QSignalSpy over(window, &zalindo::MainWindow::gameOver);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        m_main.clock.tickCountdown(zalindo::GameLengthTicks);
        if (over.count() != 1)
            return QStringLiteral("(%1 games ended)").arg(over.count());
        return QString::fromStdString(over.at(0).at(2).value<std::string>());
    }

    static void type(QWidget* target, const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), {});
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_main.create());
        window = m_main.window.get();
        QVERIFY(m_main.show());
    }

    void cleanup() {
        if (window && menu()->isVisible())
            menu()->close();
        m_main.destroy();
        window = nullptr;
    }

    void clicksOnDrawnElementsKeepTheNameEditsFocus_data() {
        QTest::addColumn<QString>("element"); // its layout name
        for (const char* name : {"Shape3", "shArena", "shLako", "ShSrednje", "Shape1", "Label7",
                                 "lblPoeni", "lblTezina", "lblVreme"})
            QTest::newRow(name) << name;
    }

    void clicksOnDrawnElementsKeepTheNameEditsFocus() {
        QFETCH(QString, element);
        QWidget* target = Find<QWidget>(window, qPrintable(element));
        nameEdit()->setFocus();
        QTRY_COMPARE(window->focusWidget(), nameEdit());
        nameEdit()->end(false);
        type(nameEdit(), "Ana");
        // A point of the element that no later control covers.
        const QPoint at = element == "shArena"  ? QPoint(350, 300)
                          : element == "Shape3" ? QPoint(200, 541)
                                                : inWindow(target, QPoint(2, 2));
        QCOMPARE(window->childAt(at), target);
        clickAt(at);
        QCOMPARE(window->focusWidget(), nameEdit());
        type(nameEdit(), "Marko");
        QCOMPARE(nameEdit()->text(), QStringLiteral("NepoznatiAnaMarko"));
        // The game takes the name as typed.
        QCOMPARE(nameOfAGame(), QStringLiteral("NepoznatiAnaMarko"));
    }

    void anEmptiedNameIsKeptWhileTheFocusStays() {
        // A click on a square must not leave the edit, which would put the default name back.
        QSignalSpy named(Find<zalindo::OptionsPanel>(window, "Shape3"),
                         &zalindo::OptionsPanel::nameChanged);
        nameEdit()->setFocus();
        QTRY_COMPARE(window->focusWidget(), nameEdit());
        nameEdit()->clear();
        QCOMPARE(named.count(), 1);
        const QWidget* hard = Find<QWidget>(window, "shTesko");
        clickAt(inWindow(hard, hard->rect().center()));
        QCOMPARE(Find<QLabel>(window, "lblTezina")->text(), QStringLiteral("Tezina igre: Tesko"));
        QCOMPARE(ball().size(), QSize(25, 25));
        QCOMPARE(nameEdit()->text(), QString());
        QCOMPARE(named.count(), 1);
        QCOMPARE(named.at(0).at(0).value<std::string>(), std::string());
    }

    void aClickOnTheArenaDuringAGameLeavesTheFocusedButton() {
        startButton()->setFocus();
        QTest::keyClick(startButton(), Qt::Key_Space);
        QCOMPARE(startButton()->text(), QStringLiteral("Zaustavi"));
        QVERIFY(m_main.clock.isRunning());
        m_main.clock.tickBall(20);
        clickAt(arenaAwayFromTheBall());
        clickAt(QPoint(200, 600)); // and the panel
        QCOMPARE(window->focusWidget(), startButton());
        QCOMPARE(Find<QLabel>(window, "lblPoeni")->text(), QStringLiteral("0"));
        QTest::keyClick(startButton(), Qt::Key_Space);
        // Space still pauses.
        QCOMPARE(startButton()->text(), QStringLiteral("Nastavi"));
        QVERIFY(!m_main.clock.isRunning());
    }

    void buttonsAndTheEditStillTakeTheFocusWhenClicked() {
        QWidget* restart = Find<QPushButton>(window, "BitBtn6");
        for (QWidget* w : {restart, static_cast<QWidget*>(nameEdit()), restart}) {
            clickAt(inWindow(w, w->rect().center()));
            QTRY_COMPARE(window->focusWidget(), w);
        }
    }

    void theWindowTakesTheFocusWhenThePanelIsHidden() {
        auto* showOptions = Find<QAction>(window, "Miniprikaz");
        nameEdit()->setFocus();
        QTRY_COMPARE(window->focusWidget(), nameEdit());
        QTest::keyClick(nameEdit(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!showOptions->isChecked());
        QVERIFY(!nameEdit()->isVisible());
        QVERIFY(window->hasFocus());
        // Keys reach the window, and the menu's shortcut brings the panel back.
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(showOptions->isChecked());
        QVERIFY(nameEdit()->isVisible());

        // Hidden with its own button, which then has the focus.
        QTest::mouseClick(Find<QPushButton>(window, "BitBtn7"), Qt::LeftButton);
        QVERIFY(!nameEdit()->isVisible());
        QVERIFY(window->hasFocus());
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_main.clock.isRunning());
        QCOMPARE(Find<QAction>(window, "Pokreni")->text(), QStringLiteral("Zaustavi"));
    }

    void buttonDragsMoveTheWindow_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("menu");
        QTest::newRow("panel, right") << "panel" << Qt::RightButton << true;
        QTest::newRow("panel, middle") << "panel" << Qt::MiddleButton << false;
        QTest::newRow("idle arena, right") << "arena" << Qt::RightButton << true;
        QTest::newRow("idle arena, middle") << "arena" << Qt::MiddleButton << false;
    }

    void buttonDragsMoveTheWindow() {
        QFETCH(QString, element);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, menu);
        const QPoint at = element == "panel" ? QPoint(200, 541) : QPoint(350, 300);
        const QPoint before = window->pos();
        QTest::mousePress(window->windowHandle(), button, {}, at);
        // The window follows the pointer itself (no window manager's move, which only a left
        // button event would end). Moves arrive in window coordinates, and the window moves
        // under the pointer.
        QPoint pointer = at;
        const auto movePointer = [&](QPoint by) {
            pointer += by;
            QTest::mouseMove(window->windowHandle(), pointer - (window->pos() - before));
        };
        for (int step = 0; step < 4; ++step)
            movePointer(QPoint(10, 6));
        QCOMPARE(window->pos(), before + QPoint(40, 24));
        // Another button going down and up does not end the move...
        const Qt::MouseButton other =
            button == Qt::RightButton ? Qt::MiddleButton : Qt::RightButton;
        const QPoint here = pointer - (window->pos() - before);
        QTest::mousePress(window->windowHandle(), other, {}, here);
        QTest::mouseRelease(window->windowHandle(), other, {}, here);
        if (other == Qt::RightButton && this->menu()->isVisible())
            this->menu()->close();
        movePointer(QPoint(5, 3));
        QCOMPARE(window->pos(), before + QPoint(45, 27));
        // ... its own release does, and a right release opens the menu there.
        QTest::mouseRelease(window->windowHandle(), button, {}, pointer - (window->pos() - before));
        QTRY_COMPARE(this->menu()->isVisible(), menu);
        if (menu)
            this->menu()->close();
        // Afterwards the window stays put.
        QTest::mouseMove(window->windowHandle(), at + QPoint(100, 50));
        QCOMPARE(window->pos(), before + QPoint(45, 27));
    }

    void aRightClickOnTheArenaDuringAGameOpensTheMenuAndMovesNothing() {
        startAGame();
        const QPoint at = arenaAwayFromTheBall();
        const QPoint before = window->pos();
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseMove(window->windowHandle(), at + QPoint(30, 20));
        QCOMPARE(window->pos(), before);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, at);
        QCOMPARE(window->pos(), before);
        QTRY_VERIFY(menu()->isVisible());
    }

    void everyWindowIsCentredOnTheScreen() {
        cleanup();
        testsupport::GameFixture game;
        QVERIFY(game.create());
        window = game.window();
        game.game->start();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QRect screen = window->screen()->geometry();
        QCOMPARE(window->geometry().center(), screen.center());
        for (QDialog* dialog : {static_cast<QDialog*>(game.game->highScoreWindow()),
                                static_cast<QDialog*>(game.game->aboutWindow())}) {
            QTimer::singleShot(0, dialog, [dialog, screen] {
                QCOMPARE(dialog->geometry().center(), screen.center());
                // Moved by the player, the window comes back there.
                dialog->move(40, 30);
                dialog->close();
            });
            dialog->exec();
            QTimer::singleShot(0, dialog, [dialog] {
                QCOMPARE(dialog->pos(), QPoint(40, 30));
                dialog->close();
            });
            dialog->exec();
        }
        window = nullptr;
    }
};

QTEST_MAIN(FocusAndMovingTest)
#include "test_focus_and_moving.moc"
