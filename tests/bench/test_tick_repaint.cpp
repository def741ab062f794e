// What a ball tick repaints, counted from the paint events of the main window and its widgets
// on the offscreen platform: only the rectangle around the squares the ball left and entered,
// never the window, and the see-through region is drawn again only while a fuchsia arena or ball
// makes it follow.

#include "common/PaintMeter.h"
#include "game/ArenaWidget.h"
#include "game/MainWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "widgets/ColorBox.h"

#include <QTest>

#include <cstdlib>

using benchsupport::PaintMeter;
using testsupport::Find;

class TickRepaintTest : public QObject {
    Q_OBJECT

    testsupport::MainWindowFixture m_main;
    zalindo::MainWindow* window = nullptr;

    // Picks a colour by typing its name into a colour box, as a player with the keyboard does.
    void pick(const char* box, const QString& color) {
        auto* colorBox = Find<zalindo::ColorBox>(window, box);
        colorBox->setFocus();
        QTest::keyClicks(colorBox, color);
        QCOMPARE(colorBox->currentText(), color);
    }

    // Whether the ball lies against a side of the arena, or within one step of it.
    static bool nearASide(const QRect& ball) {
        const int step = zalindo::BallStep;
        return ball.left() <= zalindo::BallMinLeft + step ||
               ball.top() <= zalindo::BallMinTop + step ||
               ball.left() >= zalindo::BallRightLimitBase - ball.width() - step ||
               ball.top() >= zalindo::BallBottomLimitBase - ball.height() - step;
    }

    /// Near a side and, by its last `step`, moving towards it.
    static bool headingIntoASide(const QRect& ball, const QPoint& step) {
        const int near = zalindo::BallStep;
        return (step.x() < 0 && ball.left() <= zalindo::BallMinLeft + near) ||
               (step.y() < 0 && ball.top() <= zalindo::BallMinTop + near) ||
               (step.x() > 0 && ball.left() >= zalindo::BallRightLimitBase - ball.width() - near) ||
               (step.y() > 0 && ball.top() >= zalindo::BallBottomLimitBase - ball.height() - near);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_main.create());
        window = m_main.window.get();
        window->show();
        window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
    }

    void cleanup() {
        m_main.destroy();
        window = nullptr;
    }

    void aTickRepaintsOnlyTheBallsTwoSquares_data() {
        QTest::addColumn<QString>("square"); // the difficulty's
        QTest::addColumn<int>("size");       // of its ball
        QTest::addColumn<bool>("atASide");   // the ticks take the ball off a side
        QTest::addColumn<QString>("arena");
        QTest::addColumn<QString>("ball");
        QTest::addColumn<int>("arenaPaints"); // times the arena (with the ball) paints per tick
        QTest::newRow("easy, middle") << "shLako" << 45 << false << ""
                                      << "" << 1;
        QTest::newRow("medium, middle") << "ShSrednje" << 35 << false << ""
                                        << "" << 1;
        QTest::newRow("hard, middle") << "shTesko" << 25 << false << ""
                                      << "" << 1;
        QTest::newRow("easy, at a side") << "shLako" << 45 << true << ""
                                         << "" << 1;
        QTest::newRow("hard, at a side") << "shTesko" << 25 << true << ""
                                         << "" << 1;
        // A fuchsia arena or ball: the see-through region is drawn again where the ball
        // went, which paints the ball a second time, but no more of the window.
        QTest::newRow("easy, fuchsia arena") << "shLako" << 45 << false << "Fuchsia"
                                             << "" << 2;
        QTest::newRow("easy, fuchsia ball") << "shLako" << 45 << false << ""
                                            << "Fuchsia" << 2;
        QTest::newRow("hard, fuchsia arena") << "shTesko" << 25 << false << "Fuchsia"
                                             << "" << 2;
    }

    void aTickRepaintsOnlyTheBallsTwoSquares() {
        QFETCH(QString, square);
        QFETCH(int, size);
        QFETCH(bool, atASide);
        QFETCH(QString, arena);
        QFETCH(QString, ball);
        QFETCH(int, arenaPaints);
        auto* difficulty = Find<QWidget>(window, qPrintable(square));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          difficulty->mapTo(window, difficulty->rect().center()));
        if (!arena.isEmpty())
            pick("cbPoz", arena);
        if (!ball.isEmpty())
            pick("cbUnutra", ball);
        auto* arenaWidget = Find<zalindo::ArenaWidget>(window, "shArena");
        QCOMPARE(arenaWidget->ballRect().size(), QSize(size, size));
        // The ball goes into the arena with the game, and the test waits for it in the middle or
        // just before a side, where the next ticks clamp its step and turn it.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_main.clock.isRunning());
        m_main.clock.tickBall(20);
        // Just before a side means heading into it: a ball that has just turned off a side is
        // near it too, but its next ticks take it away.
        const auto inPlace = [&](const QRect& before) {
            const QRect ball = arenaWidget->ballRect();
            return atASide ? headingIntoASide(ball, ball.topLeft() - before.topLeft())
                           : !nearASide(ball);
        };
        for (int tick = 0; tick < 1000; ++tick) {
            const QRect before = arenaWidget->ballRect();
            m_main.clock.tickBall();
            if (inPlace(before))
                break;
        }
        QCOMPARE(nearASide(arenaWidget->ballRect()), atASide);
        // The setting up is drawn first, and then checked for the see-through colour where the
        // panel changed (a pass of the event loop later); none of that belongs to the ticks.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();

        auto* meter = new PaintMeter(window);
        // Whether a step was cut short at a side or went back the way the one before came.
        bool bounced = false;
        QPoint lastStep;
        for (int tick = 0; tick < 30; ++tick) {
            meter->reset();
            const QRect before = arenaWidget->ballRect();
            m_main.clock.tickBall();
            QCoreApplication::sendPostedEvents();
            const QRect after = arenaWidget->ballRect();
            const QPoint step = after.topLeft() - before.topLeft();
            bounced = bounced || std::abs(step.x()) != zalindo::BallStep ||
                      std::abs(step.y()) != zalindo::BallStep ||
                      (tick > 0 && (step.x() != lastStep.x() || step.y() != lastStep.y()));
            lastStep = step;
            const qint64 area = PaintMeter::Area(meter->repainted());
            // A tick that moves nothing repaints nothing.
            QCOMPARE(area > 0, before != after);
            QVERIFY2(area <= 2 * 45 * 45, qPrintable(QString::number(area)));
            QVERIFY2(area <= 2 * size * size, qPrintable(QString::number(area)));
            // Nothing but the one rectangle around the square the ball left and the one it
            // entered.
            if (area > 0)
                QCOMPARE(meter->repainted(), QRegion(before.united(after)));
            // Only the arena paints, once; a second time only when the see-through region had
            // to be drawn again.
            QCOMPARE(meter->paintEvents(), before != after ? arenaPaints : 0);
            QCOMPARE(meter->paintsOf(arenaWidget), before != after ? arenaPaints : 0);
        }
        delete meter;
        if (atASide)
            QVERIFY(bounced);
    }
};

QTEST_MAIN(TickRepaintTest)
#include "test_tick_repaint.moc"
