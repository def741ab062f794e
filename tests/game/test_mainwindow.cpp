// The main window driven through real Qt events on the offscreen platform: start-up, the game's
// states, the ball, the difficulty squares, the keyboard and the see-through region. Time is the
// test's clock; the window is reached only through its controls, found by their layout names.

#include "game/ArenaWidget.h"
#include "game/Difficulty.h"
#include "game/MainWindow.h"
#include "game/OptionsPanel.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "widgets/ColorBox.h"
#include "widgets/Shape.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <map>
#include <string>

using testsupport::Find;
using zalindo::GamePhase;

namespace {

// Where each phase leaves the controls the start command and restart touch.
struct PhaseView {
    // Shown by both the start button and the menu's first item, which must agree.
    QString caption;
    // True in Running only, so a pause and a game's end both stop the clock.
    bool clockRuns;
    // True in Ready only: after a game is over the options stay disabled until a restart.
    bool optionsEnabled;
};

/// The player's name a game-over signal told (UTF-8 text).
QString ToldName(const QList<QVariant>& gameOver) {
    // The signal's arguments are the difficulty's index, the score and the name, in that order.
    return QString::fromStdString(gameOver.at(2).value<std::string>());
}

PhaseView Expected(GamePhase phase) {
    switch (phase) {
    case GamePhase::Ready:
        return {"Pokreni", false, true};
    case GamePhase::Running:
        return {"Zaustavi", true, false};
    case GamePhase::Paused:
        return {"Nastavi", false, false};
    case GamePhase::Over:
        return {"Nova igra", false, false};
    }
    // Reached only for a value that is none of the four phases. It gives an empty caption and two
    // false flags.
    return {};
}

} // namespace

// Qt Test runs the private slots that take no arguments as tests, once per row where a slot with
// the same name plus _data exists. It calls init() before each run and cleanup() after it, so each
// run has a window of its own and no test depends on another's state. Helpers without arguments
// must stay above the slots section, or they would run as tests too.
class MainWindowTest : public QObject {
    Q_OBJECT

    testsupport::MainWindowFixture m_fixture;
    // Borrowed from the fixture, which owns the window. It is set in init() and null again after
    // cleanup().
    zalindo::MainWindow* window = nullptr;

    // The callers use the result at once, so `name` must be the object name of something in the
    // window and `T` its type.
    template <typename T = QWidget> T* find(const char* name) const {
        return Find<T>(window, name);
    }
    // BitBtn1 is the start command (start, pause, resume), BitBtn6 the restart, and BitBtn7 hides
    // the options panel.
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }
    QLineEdit* nameEdit() const { return find<QLineEdit>("edIme"); }
    zalindo::ArenaWidget* arena() const { return find<zalindo::ArenaWidget>("shArena"); }
    // The tests pass these coordinates on unchanged as points of the window, to clickAt, drawnAt
    // and the visible region. That works only while the arena's origin is the window's origin.
    QRect ball() const { return arena()->ballRect(); }
    QMenu* menu() const { return find<QMenu>("PopupMenu"); }
    QAction* action(const char* name) const { return find<QAction>(name); }
    zalindo::ColorBox* colorBox(const char* name) const { return find<zalindo::ColorBox>(name); }

    // Compares every control that depends on the phase with Expected(). By default a failed
    // QCOMPARE marks the test as failed but returns from this helper only, so the calling test
    // goes on.
    void checkPhase(GamePhase phase) {
        const PhaseView view = Expected(phase);
        QCOMPARE(button("BitBtn1")->text(), view.caption);
        QCOMPARE(action("Pokreni")->text(), view.caption);
        QCOMPARE(m_fixture.clock.isRunning(), view.clockRuns);
        // isEnabled() doesn't depend on being visible, so the check also holds with the panel
        // hidden.
        for (const char* option : {"cbOkvirLoptice", "cbUnutra", "cbPoz", "cbOkvirArene", "edIme"})
            QCOMPARE(find(option)->isEnabled(), view.optionsEnabled);
    }

    /// The countdown runs out: ticks until the time display reads 0.
    void endGame() {
        // Stops as soon as the display reads 0, so it may be called when some ticks have already
        // counted. The limit keeps it finite if the display never gets there. It also ends a
        // paused game, since the test's clock delivers ticks in any phase and they count.
        for (int i = 0; i < zalindo::GameLengthTicks && text("lblVreme") != "0"; ++i)
            m_fixture.clock.tickCountdown();
        QCOMPARE(text("lblVreme"), QStringLiteral("0"));
    }

    /// The ball ticked down from above the arena well into it.
    void ballIntoTheArena() {
        // A ball tick moves the ball by 5, so fifty bring a top of -45 to 205. This works in Ready
        // as well, where the clock isn't running but the test can still tick it.
        m_fixture.clock.tickBall(50);
        // The arena inside its 3 pixel outline.
        QVERIFY(QRect(3, 3, 694, 504).contains(ball()));
    }

    /// A press as the window system delivers it: at a point of the window, to whatever lies there.
    void clickAt(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        // Sent to the window's handle and not to a widget, so Qt itself finds the control under
        // the point and makes the follow-up events, such as the one that opens a context menu.
        QTest::mousePress(window->windowHandle(), button, {}, at);
        QTest::mouseRelease(window->windowHandle(), button, {}, at);
    }

    /// The colour the window draws at `at`.
    QColor drawnAt(const QPoint& at) const {
        // Renders just the one pixel, so its place in the image is 0,0.
        return window->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
    }

private Q_SLOTS:
    void init() {
        // Must come before the window is created, because the ball's left edge is drawn at random
        // at start-up.
        zalindo::SeedRandom(1);
        QVERIFY(m_fixture.create());
        window = m_fixture.window.get();
        QVERIFY(m_fixture.show());
    }

    // The window is destroyed here, so the pointer is cleared with it.
    void cleanup() {
        m_fixture.destroy();
        window = nullptr;
    }

    void startupLeavesTheGameReady() {
        // The taskbar and the window switcher show the window's text: the game's name.
        QCOMPARE(window->windowTitle(), QStringLiteral("Zalindo"));
        // The native window's title is a separate value, passed on from the widget's.
        QCOMPARE(window->windowHandle()->title(), QStringLiteral("Zalindo"));
        checkPhase(GamePhase::Ready);
        QCOMPARE(ball().size(), QSize(45, 45));
        QCOMPARE(ball().top(), -45);
        QVERIFY(ball().left() >= 3 && ball().left() <= 700);
        QCOMPARE(text("lblVreme"), QStringLiteral("30"));
        QCOMPARE(text("lblPoeni"), QStringLiteral("0"));
        QCOMPARE(nameEdit()->text(), QStringLiteral("Nepoznati"));
        // The start-up caption ends in a space, and the one a square sets does not. Other tests
        // use this to tell that no square has taken effect yet.
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Lako "));
        // A black outline marks the chosen difficulty, a grey one the others.
        QCOMPARE(find<zalindo::Shape>("shLako")->penColor(), QColor(Qt::black));
        QCOMPARE(find<zalindo::Shape>("ShSrednje")->penColor(), QColor(192, 192, 192));
        QCOMPARE(find<zalindo::Shape>("shTesko")->penColor(), QColor(192, 192, 192));
        QVERIFY(action("Miniprikaz")->isChecked());
        // With the start button focused, the space bar can start the first game.
        QCOMPARE(window->focusWidget(), button("BitBtn1"));
        // Ticked from above the arena, the ball comes down into it: it starts moving down.
        const QRect before = ball();
        m_fixture.clock.tickBall();
        QCOMPARE(ball().top(), before.top() + 5);
    }

    void theGameRunsOnTimersOfTenMillisecondsAndOneSecond() {
        // A clock of its own and not the fixture's, because here the real timers are examined.
        // They are found by object name and their intervals read, so the test waits for nothing.
        zalindo::TimerClock clock;
        QCOMPARE(Find<QTimer>(&clock, "Timer1")->interval(), 10);
        QCOMPARE(Find<QTimer>(&clock, "Timer2")->interval(), 1000);
        // Qt's default is a coarse timer, which may fire some percent away from its interval.
        QCOMPARE(Find<QTimer>(&clock, "Timer1")->timerType(), Qt::PreciseTimer);
        QVERIFY(!clock.isRunning());
        clock.start();
        QVERIFY(Find<QTimer>(&clock, "Timer1")->isActive());
        QVERIFY(Find<QTimer>(&clock, "Timer2")->isActive());
        clock.stop();
        // Both timers must stop together: with only one stopped, either the ball or the countdown
        // would go on in a pause.
        QVERIFY(!Find<QTimer>(&clock, "Timer1")->isActive());
        QVERIFY(!Find<QTimer>(&clock, "Timer2")->isActive());
    }

    // The layout was measured in a font Linux doesn't have; its substitute must keep the labels
    // close to their measured widths, or the panel's texts would run into each other.
    void labelsKeepTheirLayoutWidths_data() {
        // The row's tag is the label's object name, the columns its text and its width in pixels.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("layoutWidth");
        QTest::newRow("Label1") << "Boja pozadine arene" << 97;
        QTest::newRow("Label2") << "Boja unutrasnjosti loptice" << 117;
        QTest::newRow("Label3") << "Boja okvira loptice" << 87;
        QTest::newRow("Label4") << "Ime igraca" << 49;
        QTest::newRow("Label5") << "Boja okvira arene" << 83;
        QTest::newRow("Label6") << "Opcije" << 49;
        QTest::newRow("Label7") << "Trenutni poeni" << 83;
        QTest::newRow("Label8") << "Trenutno vreme" << 90;
        QTest::newRow("lblTezina") << "Tezina igre: Lako " << 85;
    }

    void labelsKeepTheirLayoutWidths() {
        QFETCH(QString, text);
        QFETCH(int, layoutWidth);
        const auto* label = find<QLabel>(QTest::currentDataTag());
        // The width was measured for this text, so it means something only if the label still
        // shows it.
        QCOMPARE(label->text(), text);
        const int width = label->width();
        // An eighth of the layout's width, but at least 4 pixels. For 117 the integer division
        // allows 14, for 49 it allows 6. The minimum of 4 matters only for widths under 32, which
        // no row has.
        QVERIFY2(std::abs(width - layoutWidth) <= std::max(4, layoutWidth / 8),
                 qPrintable(QStringLiteral("%1 px wide").arg(width)));
    }

    void menuHasItsItemsAndShortcuts() {
        const QList<QAction*> items = menu()->actions();
        // Checked before the loop, which uses the menu's size to index the three lists of names.
        QCOMPARE(items.size(), 9);
        const QStringList names{"Pokreni",    "Restart1", "HighScore1", "N2",    "Osvezi",
                                "Miniprikaz", "Autor1",   "N1",         "Izlaz1"};
        const QStringList captions{"Pokreni",        "Restart", "HighScore", "",     "Osvezi",
                                   "Prikazi opcije", "Autor",   "",          "Izlaz"};
        const QStringList keys{"Ctrl+S", "Ctrl+R", "Ctrl+F", "",      "Shift+R",
                               "Ctrl+D", "Ctrl+A", "",       "Ctrl+Q"};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->objectName(), names[i]);
            // An empty caption in the list stands for a separator, so N2 and N1 must be separators
            // and the other items must not.
            QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
            QCOMPARE(items[i]->text(), captions[i]);
            // toString() gives the portable form by default, so the comparison doesn't depend on
            // the system's language.
            QCOMPARE(items[i]->shortcut().toString(), keys[i]);
        }
    }

    void stateTable_data() {
        QTest::addColumn<QString>("commands"); // s = start command, r = restart, e = end by ticks
        // The phase travels as an int, so the enum needs no registration as a column type.
        QTest::addColumn<int>("expected");
        QTest::newRow("ready -> running") << "s" << int(GamePhase::Running);
        QTest::newRow("running -> paused") << "ss" << int(GamePhase::Paused);
        QTest::newRow("paused -> running") << "sss" << int(GamePhase::Running);
        QTest::newRow("running -> over") << "se" << int(GamePhase::Over);
        // In Over the start command only gets the game back to Ready. The next row shows that a
        // second one is needed to run it again.
        QTest::newRow("over -> ready on start") << "ses" << int(GamePhase::Ready);
        QTest::newRow("over, start twice -> running") << "sess" << int(GamePhase::Running);
        QTest::newRow("restart while running") << "sr" << int(GamePhase::Ready);
        QTest::newRow("restart while paused") << "ssr" << int(GamePhase::Ready);
        QTest::newRow("restart in ready") << "r" << int(GamePhase::Ready);
        QTest::newRow("restart when over") << "ser" << int(GamePhase::Ready);
    }

    void stateTable() {
        QFETCH(QString, commands);
        QFETCH(int, expected);
        // Each letter acts on the state the previous one left. For "ses" that is Running, Over,
        // Ready, and only the last phase is compared.
        for (QChar c : commands) {
            if (c == 's')
                QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
            else if (c == 'r')
                QTest::mouseClick(button("BitBtn6"), Qt::LeftButton);
            else
                endGame();
        }
        checkPhase(GamePhase(expected));
    }

    void theStartCommandWhenOverClicksRestart() {
        // Watches the button itself: when the game is over the start command must go through the
        // Restart button's click, not merely reach the same phase.
        QSignalSpy restart(button("BitBtn6"), &QPushButton::clicked);
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        endGame();
        // The end of the game alone doesn't restart it.
        QCOMPARE(restart.count(), 0);
        // Also with the panel hidden, from the menu's shortcut.
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        // Ctrl+D has just hidden the panel with its buttons. The Restart button must still report
        // a click.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(restart.count(), 1);
        checkPhase(GamePhase::Ready);
    }

    void aGameOverTellsItsResult() {
        QSignalSpy over(window, &zalindo::MainWindow::gameOver);
        // Chooses index 1 before the start, because the squares are locked during a game.
        QTest::mouseClick(find<zalindo::Shape>("ShSrednje"), Qt::LeftButton);
        nameEdit()->setText(QStringLiteral("Đorđe"));
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        ballIntoTheArena();
        // Two presses on the same spot hit the ball twice, as it moves only when the test ticks
        // the clock. They make the score of 2 expected below.
        clickAt(ball().center());
        clickAt(ball().center());
        // One tick short of the end: the signal must come with the 29th and not before.
        m_fixture.clock.tickCountdown(28);
        QCOMPARE(over.count(), 0);
        m_fixture.clock.tickCountdown();
        QCOMPARE(over.count(), 1);
        // The values are read with the signal's exact types, an unsigned index and a 32-bit score.
        QCOMPARE(over[0][0].value<std::size_t>(), std::size_t{1});
        QCOMPARE(over[0][1].value<std::int32_t>(), 2);
        QCOMPARE(ToldName(over[0]), QStringLiteral("Đorđe"));
        // The clocks are off before it is told.
        QVERIFY(!m_fixture.clock.isRunning());
    }

    void countdownWithAPause() {
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // The start itself takes the display from 30 to 29. From there it shows 29 less the ticks
        // counted: 19 after ten, 18 after eleven.
        QCOMPARE(text("lblVreme"), QStringLiteral("29"));
        m_fixture.clock.tickCountdown(10);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        checkPhase(GamePhase::Paused);
        QCOMPARE(text("lblVreme"), QStringLiteral("19"));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // The pause and the resume change nothing on the display, because no tick came between
        // them.
        QCOMPARE(text("lblVreme"), QStringLiteral("19"));
        m_fixture.clock.tickCountdown();
        QCOMPARE(text("lblVreme"), QStringLiteral("18"));
        // Brings the count to 28, the last at which the game still runs.
        m_fixture.clock.tickCountdown(17);
        checkPhase(GamePhase::Running);
        m_fixture.clock.tickCountdown();
        QCOMPARE(text("lblVreme"), QStringLiteral("0"));
        checkPhase(GamePhase::Over);
    }

    // Start, pause and resume without a tick. The step from 30 to 29 belongs to the first start,
    // so a resume must not take another second off.
    void pauseBeforeTheFirstTickKeeps29() {
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        QCOMPARE(text("lblVreme"), QStringLiteral("29"));
    }

    void restartResetsTheDisplaysAndHidesTheBall() {
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        // After a hundred ticks the ball may have turned at a wall, so its directions are measured
        // below and not assumed.
        m_fixture.clock.tickBall(100);
        m_fixture.clock.tickCountdown();
        clickAt(ball().center());
        QCOMPARE(text("lblPoeni"), QStringLiteral("1"));
        // Where the ball goes on the next tick tells its directions.
        const QRect before = ball();
        // One tick between two readings gives the step, 5 or -5 in each direction, to compare with
        // the one after the restart.
        m_fixture.clock.tickBall();
        const QPoint step = ball().topLeft() - before.topLeft();
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        checkPhase(GamePhase::Ready);
        QCOMPARE(text("lblPoeni"), QStringLiteral("0"));
        QCOMPARE(text("lblVreme"), QStringLiteral("30"));
        QCOMPARE(ball().top(), -45);
        QCOMPARE(ball().size(), QSize(45, 45));
        QVERIFY(ball().left() >= 3 && ball().left() <= 700);
        // It keeps its directions (down from above the arena, unless it was going up).
        const QRect hidden = ball();
        m_fixture.clock.tickBall();
        // Checked only if the ball was going down. One going up starts above the arena, where its
        // next move isn't a plain step of 5 down.
        if (step.y() > 0)
            QCOMPARE(ball().top(), hidden.top() + 5);
        // Next to a side wall the tick may turn the ball, so the horizontal step is compared only
        // away from the walls: left of 649, which is the inner width of 694 less the ball's 45.
        if (hidden.left() > 3 && hidden.left() < 694 - 45)
            QCOMPARE(ball().left() - hidden.left(), step.x());
        // The score and the ticks start from nothing.
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        // 29 at the start less one tick is 28. Had the tick before the restart been kept, this
        // would read 27.
        m_fixture.clock.tickCountdown();
        QCOMPARE(text("lblVreme"), QStringLiteral("28"));
    }

    void aBallTickMovesTheBallOneStep() {
        ballIntoTheArena();
        const QRect before = ball();
        m_fixture.clock.tickBall();
        const QPoint step = ball().topLeft() - before.topLeft();
        // The directions depend on the random start and on the walls, so only the length of the
        // step is checked.
        QCOMPARE(std::abs(step.x()), 5);
        QCOMPARE(std::abs(step.y()), 5);
        QCOMPARE(ball().size(), QSize(45, 45));
    }

    void pressOnTheBallScoresOnlyWhileRunning() {
        ballIntoTheArena();
        // The ball is in the arena before the start, so a press can hit it in Ready too. It must
        // not score.
        clickAt(ball().center()); // Ready
        QCOMPARE(text("lblPoeni"), QStringLiteral("0"));
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        // From here the presses with the left, middle and right buttons and the one in the corner
        // add up to the 4 expected below: the button doesn't matter.
        clickAt(ball().center());
        clickAt(ball().center(), Qt::MiddleButton);
        // The right button also opens the window's menu, which the window system triggers.
        const QPoint inWindow = ball().center();
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, inWindow);
        QVERIFY(!menu()->isVisible()); // it opens on the release
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, inWindow);
        // Waits while events are processed, because the menu needn't be open as soon as the
        // release returns.
        QTRY_VERIFY(menu()->isVisible());
        // An open popup would take the next presses in place of the ball.
        menu()->close();
        // A corner of the square, outside the drawn circle, is still the ball.
        clickAt(ball().topLeft() + QPoint(1, 1));
        QCOMPARE(text("lblPoeni"), QStringLiteral("4"));
        // Just outside the square is the arena.
        clickAt(ball().topLeft() - QPoint(1, 1));
        QCOMPARE(text("lblPoeni"), QStringLiteral("4"));
        // Through the window, as the window system delivers it: press, release, press (with the
        // double-click event after it), release.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, ball().center());
        QCOMPARE(text("lblPoeni"), QStringLiteral("6"));      // the second press of a double click
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton); // Paused
        clickAt(ball().center());
        QCOMPARE(text("lblPoeni"), QStringLiteral("6"));
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        endGame(); // Over
        clickAt(ball().center());
        QCOMPARE(text("lblPoeni"), QStringLiteral("6"));
    }

    void difficultySquares_data() {
        QTest::addColumn<QString>("square");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("caption");
        // The captions here have no space at the end, unlike the label's text at start-up.
        QTest::newRow("Lako") << "shLako" << 45 << "Tezina igre: Lako";
        QTest::newRow("Srednje") << "ShSrednje" << 35 << "Tezina igre: Srednje";
        QTest::newRow("Tesko") << "shTesko" << 25 << "Tezina igre: Tesko";
    }

    void difficultySquares() {
        QFETCH(QString, square);
        QFETCH(int, size);
        QFETCH(QString, caption);
        // Puts the ball inside first, so that its jump back above the arena shows, also for the
        // easy row, where the size stays 45.
        ballIntoTheArena();
        const int left = ball().left();
        // A square reacts to the right button too, as the ball does.
        QTest::mouseClick(find<zalindo::Shape>(qPrintable(square)), Qt::RightButton);
        QCOMPARE(text("lblTezina"), caption);
        // The ball keeps its left edge and goes up by its new size: for 35 its top is -35 and it
        // measures 35 by 35.
        QCOMPARE(ball(), QRect(left, -size, size, size));
        // Exactly one square has the black outline, so choosing one must also reset the one chosen
        // before.
        for (const char* name : {"shLako", "ShSrednje", "shTesko"})
            QCOMPARE(find<zalindo::Shape>(name)->penColor(),
                     square == name ? QColor(Qt::black) : QColor(192, 192, 192));
    }

    // The squares stand in their strip of the panel, one per row of the difficulty table; a
    // table of more rows closes them up within the strip, clear of the buttons and the captions
    // beside it, rather than running into the Restart and About buttons.
    void theDifficultySquaresFitTheirStripForAnyNumberOfRows() {
        const zalindo::SquareRow row = zalindo::OptionsPanel::squareRow();
        const auto* panel = find("Shape3");
        // Direct children only, as their geometry is in the panel's coordinates, like the row's. A
        // nested widget's would be relative to its own parent.
        QList<QWidget*> others = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (std::size_t i = 0; i < zalindo::DifficultyCount; ++i) {
            auto* square = find(zalindo::Difficulties[i].square.data());
            QCOMPARE(square->geometry(), row.square(i, zalindo::DifficultyCount));
            // Leaves in `others` the controls that no square may touch, for the check further
            // down.
            others.removeOne(square);
        }
        // The game's three, where the layout puts them.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(row.square(std::size_t(i), 3), QRect(408 + 40 * i, 49, 25, 25));
        // A fourth keeps the squares' size.
        QCOMPARE(row.square(3, 4).size(), QSize(25, 25));
        // Tries tables of one to eight rows, though the game has three, by asking the layout for
        // each count. No widgets are needed for that.
        for (std::size_t count = 1; count <= 8; ++count) {
            for (std::size_t i = 0; i < count; ++i) {
                const QRect square = row.square(i, count);
                QVERIFY2(row.area.contains(square), qPrintable(QString::number(count)));
                QCOMPARE(square.width(), square.height());
                // However many there are, a square must stay large enough to see and click.
                QVERIFY(square.width() >= 10);
                // QRect::right() is the last column inside the rectangle, so a difference over 3
                // leaves at least 3 free columns. With three squares the first ends at 432 and the
                // second starts at 448.
                if (i > 0)
                    QVERIFY(square.left() - row.square(i - 1, count).right() > 3);
                for (const QWidget* other : others)
                    QVERIFY2(!other->geometry().intersects(square),
                             qPrintable(other->objectName()));
            }
        }
    }

    void squaresDoNothingDuringAGameButWorkWhenOver() {
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(find<zalindo::Shape>("shTesko"), Qt::LeftButton);
        // The text still has its space at the end, so the press changed nothing at all.
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Lako "));
        QCOMPARE(ball().size(), QSize(45, 45));
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton); // paused: still locked
        QTest::mouseClick(find<zalindo::Shape>("shTesko"), Qt::LeftButton);
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Lako "));
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        endGame();
        // The squares follow a rule of their own: they work again as soon as the game is over,
        // while the options wait for the restart.
        QTest::mouseClick(find<zalindo::Shape>("shTesko"), Qt::LeftButton);
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Tesko"));
        QCOMPARE(ball().size(), QSize(25, 25));
        QCOMPARE(ball().top(), -25);
    }

    void menuShortcutsWinInTheNameEdit() {
        nameEdit()->setFocus();
        // Focus can arrive late, so the test waits for it. Otherwise the keys might not be tested
        // in the edit at all.
        QTRY_COMPARE(window->focusWidget(), nameEdit());
        QSignalSpy osvezi(action("Osvezi"), &QAction::triggered);
        QSignalSpy izlaz(action("Izlaz1"), &QAction::triggered);
        // In a text field Shift+R types a capital R. The menu's shortcut must take it first, so
        // the item fires once and the name stays as it was.
        QTest::keyClick(nameEdit(), Qt::Key_R, Qt::ShiftModifier);
        QCOMPARE(osvezi.count(), 1);
        QCOMPARE(nameEdit()->text(), QStringLiteral("Nepoznati"));
        QTest::keyClick(nameEdit(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(izlaz.count(), 1);
        // Only an exact match fires: Ctrl+Shift+S starts nothing.
        QTest::keyClick(nameEdit(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // Had the extra Shift been ignored, Ctrl+S would have started the game.
        checkPhase(GamePhase::Ready);
        // Ctrl+A asks for the about window rather than selecting the text.
        QSignalSpy about(window, &zalindo::MainWindow::aboutRequested);
        // In a line edit Ctrl+A normally selects everything, which is why the selection is checked
        // as well.
        QTest::keyClick(nameEdit(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(about.count(), 1);
        QVERIFY(!nameEdit()->hasSelectedText());
    }

    void theCommandsAskForTheOtherWindows() {
        QSignalSpy highScores(window, &zalindo::MainWindow::highScoresRequested);
        QSignalSpy about(window, &zalindo::MainWindow::aboutRequested);
        QTest::mouseClick(button("BitBtn2"), Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QTest::mouseClick(button("BitBtn4"), Qt::LeftButton);
        // Three commands, two of them for the high scores and one for the about window. The window
        // only emits signals, so no other window has to exist here.
        QCOMPARE(highScores.count(), 2);
        QCOMPARE(about.count(), 1);
    }

    void enterInTheNameEditStartsWithTheDefaultName() {
        QSignalSpy over(window, &zalindo::MainWindow::gameOver);
        nameEdit()->setFocus();
        QTRY_COMPARE(window->focusWidget(), nameEdit());
        nameEdit()->selectAll();
        QTest::keyClick(nameEdit(), Qt::Key_Backspace);
        // While the edit has the focus it may be empty. The default name comes only when the name
        // is confirmed.
        QCOMPARE(nameEdit()->text(), QString());
        // Enter does three things here: it confirms the name, so the empty one becomes the
        // default, starts the game and gives the focus to the window.
        QTest::keyClick(nameEdit(), Qt::Key_Return);
        checkPhase(GamePhase::Running);
        QCOMPARE(nameEdit()->text(), QStringLiteral("Nepoznati"));
        QVERIFY(window->hasFocus());
        // With the focus on the window, Enter pauses the game.
        QTest::keyClick(window, Qt::Key_Return);
        checkPhase(GamePhase::Paused);
        // The game is paused at this point. The ticks still count and the last one ends it.
        endGame();
        QCOMPARE(over.count(), 1);
        QCOMPARE(ToldName(over[0]), QStringLiteral("Nepoznati"));
    }

    void nameEditFollowsTypingAndRefusesWhatTheListsCannotStore() {
        const auto resultName = [this] {
            // The name a game played now would be recorded under.
            QSignalSpy over(window, &zalindo::MainWindow::gameOver);
            QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
            endGame();
            QTest::mouseClick(button("BitBtn6"), Qt::LeftButton);
            return over.count() == 1 ? ToldName(over[0]) : QStringLiteral("<none>");
        };
        nameEdit()->setFocus();
        QTRY_COMPARE(window->focusWidget(), nameEdit());
        nameEdit()->clear();
        // Each character is sent as a key event that carries its text, because letters such as Đ
        // have no plain key code. Of the nine characters the "=" is refused, which leaves eight.
        for (QChar c : QString::fromUtf8("Ana=Đorđe"))
            QTest::sendKeyEvent(QTest::Click, nameEdit(), Qt::Key_unknown, QString(c), {});
        QCOMPARE(nameEdit()->text(), QString::fromUtf8("AnaĐorđe"));
        QTest::keyClicks(nameEdit(), QString(40, QLatin1Char('x')));
        // The eight letters and 22 of the forty x's fill the limit of 30, and the rest is dropped.
        QCOMPARE(nameEdit()->text().size(), 30);
        QCOMPARE(resultName(), QString::fromUtf8("AnaĐorđe") + QString(22, QLatin1Char('x')));
        // Leaving the edit empty gives the default name back; spaces are a name.
        nameEdit()->setFocus();
        nameEdit()->clear();
        // Moving the focus to another control confirms the name, just as Enter does.
        button("BitBtn2")->setFocus();
        QCOMPARE(nameEdit()->text(), QStringLiteral("Nepoznati"));
        QCOMPARE(resultName(), QStringLiteral("Nepoznati"));
        nameEdit()->setFocus();
        nameEdit()->setText(QStringLiteral("  "));
        button("BitBtn2")->setFocus();
        // The two spaces reach the result untrimmed, as only an empty name is replaced.
        QCOMPARE(resultName(), QStringLiteral("  "));
    }

    void theMenuOpensOverEveryKindOfControl_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("arena") << "shArena";
        QTest::newRow("label") << "Label7";
        QTest::newRow("button") << "BitBtn2";
        QTest::newRow("colour box") << "cbPoz";
        // A line edit has a context menu of its own in Qt. The window's menu must open in its
        // place.
        QTest::newRow("name edit") << "edIme";
    }

    void theMenuOpensOverEveryKindOfControl() {
        QFETCH(QString, control);
        QWidget* target = find(qPrintable(control));
        // The centre of the control in the window's coordinates, since the press goes to the
        // window and Qt finds the control from the point.
        const QPoint at = target->mapTo(window, target->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, at);
        QTRY_VERIFY(menu()->isVisible());
        // Closed again so that the popup doesn't hold the focus or outlast the test.
        menu()->close();
        if (target == nameEdit())
            QCOMPARE(window->focusWidget(), nameEdit()); // the edit took the focus first
    }

    void enterOnAFocusedButtonPressesThatButton() {
        button("BitBtn6")->setFocus();
        QSignalSpy restart(button("BitBtn6"), &QPushButton::clicked);
        // With the focus on the window, Enter is the start command. A focused button must take the
        // key itself, so this one restarts and the game stays in Ready.
        QTest::keyClick(button("BitBtn6"), Qt::Key_Return);
        QCOMPARE(restart.count(), 1);
        checkPhase(GamePhase::Ready);
        button("BitBtn1")->setFocus();
        // The space bar presses the focused button as well, and this one starts the game.
        QTest::keyClick(button("BitBtn1"), Qt::Key_Space);
        checkPhase(GamePhase::Running);
    }

    void theStripBetweenArenaAndPanelIsSeeThrough() {
        // The part of the window left after its mask is applied, so a point outside it shows what
        // lies behind the window.
        const QRegion visible = window->visibleRegion();
        QVERIFY(visible.contains(QPoint(350, 5)));
        QVERIFY(visible.contains(QPoint(350, 600)));
        // The first, a middle and the last of the rows tried between the arena, whose area ends at
        // row 509, and the panel.
        for (int y : {510, 520, 534})
            QVERIFY2(!visible.contains(QPoint(350, y)), qPrintable(QString::number(y)));
        // The see-through strip is made with the window's mask, and nothing else cuts the region.
        QCOMPARE(window->mask(), visible);
    }

    void hidingThePanelLeavesOnlyTheArena() {
        QWidget* panel = find("Shape3");
        // Taken before the panel is hidden, and at any depth, so nested controls are checked too.
        const QList<QWidget*> panelControls = panel->findChildren<QWidget*>();
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(button("BitBtn7"), Qt::LeftButton);
        QVERIFY(!action("Miniprikaz")->isChecked());
        QVERIFY(!panel->isVisible());
        // A child of a hidden widget isn't visible either, whatever its own setting.
        for (QWidget* w : panelControls)
            QVERIFY(!w->isVisible());
        QVERIFY(!window->visibleRegion().contains(QPoint(350, 600)));
        // The arena must stay, or the mask would have taken the whole window away.
        QVERIFY(window->visibleRegion().contains(QPoint(350, 200)));
        checkPhase(GamePhase::Running); // the game goes on, the options stay disabled
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        // The menu item's check mark follows the panel whether a button or the shortcut switched
        // it.
        QVERIFY(action("Miniprikaz")->isChecked());
        QVERIFY(panel->isVisible());
        QVERIFY(window->visibleRegion().contains(QPoint(350, 600)));
        checkPhase(GamePhase::Running);
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!action("Miniprikaz")->isChecked());
        QVERIFY(!button("BitBtn1")->isVisible());
        // The menu still runs the game with the panel hidden.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        checkPhase(GamePhase::Paused);
    }

    // The player picks a colour as the drop-down reports it.
    void pick(const char* boxName, const QString& name) {
        // A slot that takes arguments, so Qt Test doesn't run it as a test.
        zalindo::ColorBox* box = colorBox(boxName);
        const int row = box->findText(name);
        // findText() gives -1 for a name that isn't in the list. Row 0 is refused as well.
        QVERIFY(row > 0);
        // Selecting a row from code doesn't emit activated(), which Qt keeps for the user's own
        // choice. So the signal is emitted by hand afterwards, when the box already shows the new
        // row.
        box->setCurrentIndex(row);
        Q_EMIT box->activated(row);
    }

    void colorBoxesShowTheShapesColorsAtStartUp() {
        // The boxes must agree with what is drawn: a red outline around a black ball, and a black
        // outline around a white arena.
        QCOMPARE(colorBox("cbOkvirLoptice")->currentText(), QStringLiteral("Red"));
        QCOMPARE(colorBox("cbUnutra")->currentText(), QStringLiteral("Black"));
        QCOMPARE(colorBox("cbPoz")->currentText(), QStringLiteral("White"));
        QCOMPARE(colorBox("cbOkvirArene")->currentText(), QStringLiteral("Black"));
    }

    void aPickedColorRecolorsItsShape() {
        ballIntoTheArena();
        const QRect at = ball();
        // The middle of the square's left side is where the circle touches it, so this pixel
        // belongs to the outline.
        const QPoint ballOutline(at.left(), at.center().y());
        // Five pixels to the left of the ball there is only the arena's fill.
        const QPoint arenaInside(at.left() - 5, at.center().y());
        QCOMPARE(drawnAt(at.center()), QColor(Qt::black));
        QCOMPARE(drawnAt(ballOutline), QColor(Qt::red));
        pick("cbOkvirLoptice", "Lime");
        QCOMPARE(drawnAt(ballOutline), QColor(0, 255, 0));
        pick("cbUnutra", "Navy");
        QCOMPARE(drawnAt(at.center()), QColor(0, 0, 128));
        pick("cbPoz", "Sky Blue");
        QCOMPARE(drawnAt(arenaInside), QColor(166, 202, 240));
        pick("cbOkvirArene", "Maroon");
        // Column 1 lies within the arena's 3 pixel outline.
        QCOMPARE(drawnAt(QPoint(1, 100)), QColor(128, 0, 0));
        // Showing a colour from the program changes no shape.
        colorBox("cbPoz")->showColor(QColor(Qt::yellow));
        // Still sky blue: only a choice by the user recolours a shape, not a box that is told to
        // show yellow.
        QCOMPARE(drawnAt(arenaInside), QColor(166, 202, 240));
    }

    void aFuchsiaArenaIsSeeThroughButTheBallIsNot() {
        ballIntoTheArena();
        pick("cbPoz", "Fuchsia");
        // The ball's radius is about 22 pixels, so 60 below its centre is plain arena, now cut out
        // of the window.
        QVERIFY(!window->visibleRegion().contains(ball().center() + QPoint(0, 60)));
        QVERIFY(window->visibleRegion().contains(QPoint(1, 100))); // the outline stays
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        m_fixture.clock.tickBall();
        // Kept so that the same point can be asked about again once the ball has left it.
        const QPoint centre = ball().center();
        QVERIFY(window->visibleRegion().contains(centre));
        // The see-through area follows the ball.
        m_fixture.clock.tickBall(20);
        // Twenty ticks of 5 carry the ball 100 pixels down, more than its own 45, so its old
        // centre is arena again.
        QVERIFY(!window->visibleRegion().contains(centre));
        QVERIFY(window->visibleRegion().contains(ball().center()));
        // The mask must be the one made for the ball's present place.
        QCOMPARE(window->mask(), window->visibleRegion());
    }

    void aFuchsiaBallIsSeeThrough() {
        pick("cbUnutra", "Fuchsia");
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        // The ball is moved after the colour is picked, so the hole must also be right for a ball
        // that has moved.
        ballIntoTheArena();
        const QRect at = ball();
        QVERIFY(!window->visibleRegion().contains(at.center()));
        // The ball is a circle, so the corners of its square still show the arena's white.
        QVERIFY(window->visibleRegion().contains(at.topLeft())); // the arena in the corner
    }

    // The arena and the ball look as the plain drawing of them (the arena's rectangle in its
    // outline colour, its inside in its fill, the ball's ellipse over it) after every change to
    // their colours, the outline or the ball's size, and also where only a small part of the
    // window is drawn again, across the ball's edge or the arena's outline.
    void theArenaAndTheBallAreDrawnAsPlainDrawingWouldBe() {
        // These repeat the window's colours at start-up. Each pick() below must be paired with the
        // same change here, or the expected picture would be of another window.
        QColor arenaOutline(Qt::black), arenaFill(Qt::white), ballOutline(Qt::red),
            ballFill(Qt::black);
        // Draws the expected picture from the colours and the ball as they are at the time of the
        // call, as everything is captured by reference.
        const auto plain = [&] {
            QImage image(window->size(), QImage::Format_RGB32);
            QPainter painter(&image);
            const QRect area = arena()->geometry();
            // The outline is the whole rectangle filled first. The inside then covers all but a
            // border 3 pixels wide.
            painter.fillRect(area, arenaOutline);
            painter.fillRect(area.adjusted(3, 3, -3, -3), arenaFill);
            painter.setPen(ballOutline);
            painter.setBrush(ballFill);
            // An ellipse drawn with a pen one pixel wide reaches one pixel beyond its rectangle to
            // the right and below. Taking one off keeps it within the ball's square.
            painter.drawEllipse(ball().adjusted(0, 0, -1, -1));
            return image;
        };
        const auto drawsAsPlain = [&](const char* step) {
            const QRect at = ball();
            // The whole ball with a margin, a patch inside it, a strip across its left edge and a
            // corner over the arena's outline. The small ones catch a partial redraw that differs
            // from a full one.
            const std::array<QRect, 4> areas{
                at.adjusted(-6, -6, 6, 6), QRect(at.center(), QSize(9, 9)),
                QRect(at.left() - 2, at.center().y(), 5, 3), QRect(0, 95, 10, 10)};
            const QImage expected = plain();
            for (const QRect& area : areas) {
                // The margin can reach beyond the arena, where the plain picture draws nothing, so
                // only the arena's part is compared.
                const QRect inWindow = area.intersected(arena()->geometry());
                QImage drawn(inWindow.size(), QImage::Format_RGB32);
                // Renders only this region, as a small repaint would, and places its corner at 0,0
                // of the image.
                window->render(&drawn, QPoint(), QRegion(inWindow),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
                // QCOMPARE alone doesn't say which step or area differed, so this is printed
                // first.
                if (drawn != expected.copy(inWindow))
                    qWarning("%s: differs over %d,%d %dx%d", step, inWindow.x(), inWindow.y(),
                             inWindow.width(), inWindow.height());
                QCOMPARE(drawn, expected.copy(inWindow));
            }
        };
        ballIntoTheArena();
        drawsAsPlain("at start-up");
        pick("cbUnutra", "Lime");
        ballFill = QColor(0, 255, 0);
        drawsAsPlain("ball filled lime");
        pick("cbOkvirLoptice", "Navy");
        ballOutline = QColor(0, 0, 128);
        drawsAsPlain("ball outlined navy");
        QTest::mouseClick(find<zalindo::Shape>("shTesko"), Qt::LeftButton); // a smaller ball
        // Choosing a square put the ball above the arena at -25. Thirty ticks bring it down to
        // 125.
        m_fixture.clock.tickBall(30);
        drawsAsPlain("smaller ball");
        // Both arena colours change before the next comparison, which therefore needs both
        // variables updated.
        pick("cbPoz", "Maroon");
        arenaFill = QColor(128, 0, 0);
        pick("cbOkvirArene", "Teal");
        arenaOutline = QColor(0, 128, 128);
        drawsAsPlain("arena recoloured");
        // Against the arena's outline: the ball at its limit in a corner.
        m_fixture.clock.tickBall(400);
        drawsAsPlain("ball after many ticks");
    }

    void pressesOnLabelsAndSquaresDoNotMoveTheWindow() {
        const QPoint before = window->pos();
        for (const char* name : {"Label7", "lblPoeni", "Shape1", "ShSrednje"}) {
            QWidget* target = find(name);
            // Pressed on the control, then moved and released on the window, as a drag would be.
            // If one of these controls moved the window, its position would change.
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseMove(window, QPoint(300, 300));
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(300, 300));
            QCOMPARE(window->pos(), before);
        }
    }
};

// Makes the main function, with the application object the widgets need. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
