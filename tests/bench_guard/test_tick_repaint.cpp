// What a ball tick repaints, counted from the paint events of the main window and its widgets
// on the offscreen platform: only the squares the ball left and entered, never the window, and
// the see-through region is drawn again only while a fuchsia arena or ball makes it follow.

#include "common/PaintMeter.h"
#include "game/GameWindows.h"
#include "platform/ColorBox.h"
#include "platform/Shape.h"
#include "support/GameFixture.h"

#include <QTest>

using benchsupport::PaintMeter;

class TickRepaintTest : public QObject {
    Q_OBJECT

    testsupport::GameFixture m_game;
    TForm1* form = nullptr;

    static void pick(zalindo::ColorBox* box, const char* color) {
        const int row = box->findText(QString::fromLatin1(color));
        QVERIFY(row > 0);
        box->setCurrentIndex(row);
        Q_EMIT box->activated(row);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_game.create());
        form = m_game.form();
        zalindo::ShowMainWindow(*form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
    }

    void cleanup() {
        m_game.destroy();
        form = nullptr;
    }

    void aTickRepaintsOnlyTheBallsTwoSquares_data() {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QString>("arena");
        QTest::addColumn<QString>("ball");
        QTest::addColumn<int>("ballPaints"); // times the ball is painted per tick
        const QPoint middle(300, 200);
        const QPoint corner(3, 3); // the ball turns at the top-left corner
        QTest::newRow("easy, middle") << 1 << middle << ""
                                      << "" << 1;
        QTest::newRow("medium, middle") << 2 << middle << ""
                                        << "" << 1;
        QTest::newRow("hard, middle") << 3 << middle << ""
                                      << "" << 1;
        QTest::newRow("easy, at a corner") << 1 << corner << ""
                                           << "" << 1;
        // A fuchsia arena or ball: the see-through region is drawn again where the ball
        // went, which paints the ball a second time, but no more of the window.
        QTest::newRow("easy, fuchsia arena") << 1 << middle << "Fuchsia"
                                             << "" << 2;
        QTest::newRow("easy, fuchsia ball") << 1 << middle << ""
                                            << "Fuchsia" << 2;
        QTest::newRow("hard, fuchsia arena") << 3 << middle << "Fuchsia"
                                             << "" << 2;
    }

    void aTickRepaintsOnlyTheBallsTwoSquares() {
        QFETCH(int, difficulty);
        QFETCH(QPoint, from);
        QFETCH(QString, arena);
        QFETCH(QString, ball);
        QFETCH(int, ballPaints);
        const std::array<zalindo::Shape*, 3> squares{form->shLako, form->ShSrednje, form->shTesko};
        QTest::mouseClick(squares[static_cast<std::size_t>(difficulty - 1)], Qt::LeftButton);
        if (!arena.isEmpty())
            pick(form->cbPoz, qPrintable(arena));
        if (!ball.isEmpty())
            pick(form->cbUnutra, qPrintable(ball));
        form->shLoptica->move(from);
        form->Game.MovingRight = false;
        form->Game.MovingDown = false;
        // The setting up is drawn first, and then checked for the see-through colour where the
        // panel changed (a pass of the event loop later); none of that belongs to the ticks.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();

        auto* meter = new PaintMeter(form);
        const int size = zalindo::BallSize(difficulty);
        for (int tick = 0; tick < 30; ++tick) {
            meter->reset();
            const QRect before = form->shLoptica->geometry();
            form->Timer1Timer();
            QCoreApplication::sendPostedEvents();
            const QRect after = form->shLoptica->geometry();
            const qint64 area = PaintMeter::Area(meter->repainted());
            // A tick that only turns the ball at a corner moves nothing and repaints nothing.
            QCOMPARE(area > 0, before != after);
            QVERIFY2(area <= 2 * 45 * 45, qPrintable(QString::number(area)));
            QVERIFY2(area <= 2 * size * size, qPrintable(QString::number(area)));
            // Nothing outside the square the ball left and the one it entered (a fuchsia tick
            // draws the rectangle holding both).
            if (area > 0)
                QVERIFY(QRegion(before.united(after)).contains(meter->repainted().boundingRect()));
            // The ball is painted once on the screen; a second time only when the see-through
            // region had to be drawn again.
            QCOMPARE(meter->paintsOf(form->shLoptica), before != after ? ballPaints : 0);
        }
        delete meter;
    }
};

QTEST_MAIN(TickRepaintTest)
#include "test_tick_repaint.moc"
