// The main window as it behaves on Wayland, driven through real Qt events on the offscreen
// platform with the window system set to Wayland: the colour key cleared from the window's frames
// (what the compositor gets) rather than cut out by a shape, with the same input mask as on X11;
// right and middle drags that become the desktop's move while a right click still opens the
// menu; and placement left to the desktop, the other windows and the messages being transient
// for the main window.
//
// The offscreen platform's frames have no alpha channel: a cleared pixel there holds 0, where
// every drawn pixel holds an opaque colour (0xff in its top byte).

#include "about/AboutWindow.h"
#include "game/ArenaWidget.h"
#include "game/MainWindow.h"
#include "highscore/HighScoreWindow.h"
#include "platform/ColorKeyMask.h"
#include "platform/WindowSystem.h"
#include "support/Controls.h"
#include "support/GameFixture.h"
#include "support/KeyColorDrawing.h"
#include "support/MainWindowFixture.h"
#include "support/ModalScript.h"
#include "widgets/ColorBox.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <optional>

using testsupport::Find;
using zalindo::WindowSystem;

namespace {

using zalindo::test::Drawing;

const QRgb Fuchsia = zalindo::ColorKeyMask::KeyColor;

// The window's frame as the compositor would get it: its backing store, in device pixels.
const QImage& Frame(QWidget* window) {
    return *static_cast<const QImage*>(window->backingStore()->paintDevice());
}

QRgb FramePixel(QWidget* window, int x, int y) {
    return reinterpret_cast<const QRgb*>(Frame(window).constScanLine(y))[x];
}

// Picks a colour by typing its name into a colour box, as a player with the keyboard does.
void Pick(zalindo::ColorBox* box, const QString& name) {
    box->setFocus();
    QTest::keyClicks(box, name);
}

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT

    testsupport::MainWindowFixture m_main;
    testsupport::ModalScript m_script;
    zalindo::MainWindow* window = nullptr;
    testsupport::ManualClock* clock = nullptr;

    template <typename T> T* find(const char* name) const { return Find<T>(window, name); }
    QMenu* menu() const { return find<QMenu>("PopupMenu"); }
    QRect ball() const { return find<zalindo::ArenaWidget>("shArena")->ballRect(); }

    void create(WindowSystem system) {
        m_main.destroy();
        zalindo::SetWindowSystem(system);
        QVERIFY(m_main.create());
        window = m_main.window.get();
        clock = &m_main.clock;
        QVERIFY(m_main.show());
    }

    // Where the frame over `area` (window coordinates, scale 1) is not what the window draws with
    // the key colour cleared: 0 exactly where the drawing is fuchsia, the drawn colour elsewhere.
    // Empty when it is.
    QString frameDiffers(const QRect& area) const {
        const QImage drawn = Drawing(window, area);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QRgb d = drawn.pixel(x, y);
                const QRgb expected = d == Fuchsia ? 0 : d;
                const QRgb got = FramePixel(window, area.x() + x, area.y() + y);
                if (got != expected)
                    return QStringLiteral("at %1,%2 the frame holds %3, not %4")
                        .arg(area.x() + x)
                        .arg(area.y() + y)
                        .arg(got, 8, 16, QLatin1Char('0'))
                        .arg(expected, 8, 16, QLatin1Char('0'));
            }
        return {};
    }

    // The input region of the window's surface.
    QRegion inputMask() const { return window->windowHandle()->mask(); }

    // Whether the input region over `area` is exactly what the window draws in other colours
    // than the key, as the shape is on X11.
    bool maskHolds(const QRect& area) const {
        const QRegion drawn =
            zalindo::ColorKeyMask::opaqueRegion(Drawing(window, area), area.topLeft());
        return (drawn ^ inputMask().intersected(area)).isEmpty();
    }

    int fuchsiaPixels(const QRect& area) const {
        return zalindo::test::KeyColoredPixels(window, area);
    }

    // Starts a game and ticks the ball well into the arena. The clock ticks only when the test
    // says, so nothing overtakes the checks that follow.
    void ballIntoTheArena() {
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(clock->isRunning());
        clock->tickBall(20);
        QVERIFY(QRect(0, 0, 700, 510).contains(ball()));
    }

    // A point of the arena well away from the ball.
    QPoint arenaAwayFromTheBall() const {
        return ball().center().x() < 350 ? QPoint(600, 100) : QPoint(100, 100);
    }

private Q_SLOTS:
    void init() { create(WindowSystem::Wayland); }

    void cleanup() {
        if (window && menu()->isVisible())
            menu()->close();
        m_main.destroy();
        window = nullptr;
        clock = nullptr;
        zalindo::SetWindowSystem(std::nullopt);
    }

    // Every fuchsia pixel of the window's frame is cleared to transparent as it is drawn, and
    // only those: the strip, the panel's place while it is hidden, an arena or ball coloured
    // fuchsia and a colour box's "Fuchsia" swatch. The input mask is what it is on X11.
    void theKeyColorIsClearedFromTheFrame_data() {
        QTest::addColumn<QString>("what");
        for (const char* what : {"the strip", "the panel hidden and shown", "a fuchsia arena",
                                 "a fuchsia ball", "a fuchsia swatch"})
            QTest::newRow(what) << what;
    }

    void theKeyColorIsClearedFromTheFrame() {
        QFETCH(QString, what);
        QTRY_COMPARE(inputMask(), QRegion(0, 0, 700, 510) + QRegion(0, 535, 700, 140));
        QTRY_COMPARE(frameDiffers(window->rect()), QString());
        QCOMPARE(FramePixel(window, 350, 520), QRgb{0});
        if (what == "the panel hidden and shown") {
            QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
            QVERIFY(!find<QWidget>("BitBtn1")->isVisible());
            QTRY_COMPARE(frameDiffers(window->rect()), QString());
            QCOMPARE(FramePixel(window, 200, 600), QRgb{0});
            QCOMPARE(inputMask(), QRegion(0, 0, 700, 510));
            QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
            QVERIFY(find<QWidget>("BitBtn1")->isVisible());
            QTRY_COMPARE(frameDiffers(window->rect()), QString());
            QVERIFY(FramePixel(window, 200, 600) != 0);
        } else if (what == "a fuchsia arena") {
            Pick(find<zalindo::ColorBox>("cbPoz"), "Fuchsia");
            QCOMPARE(Drawing(window, QRect(100, 100, 1, 1)).pixel(0, 0), Fuchsia);
            ballIntoTheArena();
            QTRY_COMPARE(frameDiffers(window->rect()), QString());
            QCOMPARE(FramePixel(window, 100, 100), QRgb{0});
            QVERIFY(FramePixel(window, 1, 100) != 0); // the outline stays
        } else if (what == "a fuchsia ball") {
            Pick(find<zalindo::ColorBox>("cbUnutra"), "Fuchsia");
            ballIntoTheArena();
            const QPoint centre = ball().center();
            QCOMPARE(Drawing(window, QRect(centre, QSize(1, 1))).pixel(0, 0), Fuchsia);
            QTRY_COMPARE(frameDiffers(window->rect()), QString());
            QCOMPARE(FramePixel(window, centre.x(), centre.y()), QRgb{0});
        } else if (what == "a fuchsia swatch") {
            auto* ballOutline = find<zalindo::ColorBox>("cbOkvirLoptice");
            const QRect box = testsupport::InWindow(ballOutline);
            const int before = fuchsiaPixels(box);
            Pick(ballOutline, "Fuchsia");
            QCOMPARE(ballOutline->currentText(), QStringLiteral("Fuchsia"));
            QTRY_VERIFY(fuchsiaPixels(box) >= before + 8 * 8);
            QTRY_COMPARE(frameDiffers(window->rect()), QString());
        }
        QTRY_VERIFY(maskHolds(window->rect()));
    }

    // The ball's tick clears only in what it repainted: a fuchsia pixel put into the frame
    // elsewhere stays, while the ball's new place is cleared where it is fuchsia.
    void aTickClearsOnlyWhatItRepainted() {
        Pick(find<zalindo::ColorBox>("cbUnutra"), "Fuchsia");
        ballIntoTheArena();
        QTRY_COMPARE(frameDiffers(window->rect()), QString());
        auto& frame = *static_cast<QImage*>(window->backingStore()->paintDevice());
        const QPoint marker = arenaAwayFromTheBall();
        QVERIFY(!ball().adjusted(-10, -10, 10, 10).contains(marker));
        frame.setPixel(marker, Fuchsia);
        const QRect before = ball();
        clock->tickBall();
        const QRect swept = before.united(ball());
        QVERIFY(swept != before);
        QVERIFY(!swept.contains(marker));
        QTRY_COMPARE(frameDiffers(swept), QString());
        QCOMPARE(FramePixel(window, marker.x(), marker.y()), Fuchsia);
    }

    // On X11 the shape does it all: the frame keeps the key colour.
    void onX11TheFrameKeepsTheKeyColor() {
        create(WindowSystem::X11);
        QTRY_VERIFY(FramePixel(window, 350, 300) != 0);
        QCOMPARE(FramePixel(window, 350, 520), Fuchsia);
        QCOMPARE(window->mask(), QRegion(0, 0, 700, 510) + QRegion(0, 535, 700, 140));
    }

    // On Windows the system's colour key does it all: the frame keeps the key colour, the window
    // gets no mask that would cut it, and is a hair less than opaque for Qt, which keeps its
    // layered style (and so the key) through Qt's paints; the key itself shows it at full
    // strength. What is seen is worked out all the same.
    void onWindowsTheSystemsColorKeyDoesItAll() {
        create(WindowSystem::Windows);
        QTRY_VERIFY(FramePixel(window, 350, 300) != 0);
        QCOMPARE(FramePixel(window, 350, 520), Fuchsia);
        QVERIFY(window->mask().isEmpty());
        QVERIFY(inputMask().isEmpty());
        QVERIFY(window->windowOpacity() < 1.0);
        QVERIFY(window->windowOpacity() > 0.99);
        QCOMPARE(window->visibleRegion(), QRegion(0, 0, 700, 510) + QRegion(0, 535, 700, 140));
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        QTRY_COMPARE(window->visibleRegion(), QRegion(0, 0, 700, 510));
        QTRY_COMPARE(FramePixel(window, 200, 600), Fuchsia);
        QVERIFY(window->mask().isEmpty());
    }

    // At any scale (the ctest runs at QT_SCALE_FACTOR 2 and 1.5 too), no pixel of the frame is
    // left fuchsia, the strip is cleared in every device pixel it covers and the arena and the
    // panel are drawn: no seam of the key colour at their edges. A press on the ball scores.
    void theFrameHasNoSeamAtAnyScale() {
        ballIntoTheArena();
        const QImage* frame = &Frame(window);
        const qreal ratio = frame->devicePixelRatio();
        QTRY_VERIFY(FramePixel(window, int(350 * ratio), int(300 * ratio)) != 0);
        QCOMPARE(frame->size(), (QSizeF(window->size()) * ratio).toSize());
        for (int y = 0; y < frame->height(); ++y) {
            // The logical rows the device row spans: wholly in the strip, wholly in the arena or
            // the panel, or (at a fractional scale) across an edge, which may go either way.
            const double top = y / ratio, bottom = (y + 1) / ratio;
            const bool inStrip = top >= 510 && bottom <= 535;
            const bool drawn = bottom <= 510 || top >= 535;
            for (int x = 0; x < frame->width(); ++x) {
                const QRgb pixel = FramePixel(window, x, y);
                const char* fault = pixel == Fuchsia        ? "fuchsia"
                                    : inStrip && pixel != 0 ? "drawn in the strip"
                                    : drawn && pixel == 0   ? "cleared"
                                                            : nullptr;
                if (fault)
                    QFAIL(qPrintable(
                        QStringLiteral("%1 at %2,%3 (x%4)").arg(fault).arg(x).arg(y).arg(ratio)));
            }
        }
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, ball().center());
        QCOMPARE(find<QLabel>("lblPoeni")->text(), QStringLiteral("1"));
    }

    // The right and middle buttons: a press that moves beyond the drag distance is a drag (the
    // desktop's move; the offscreen platform refuses it, and the window follows the pointer), and
    // its release opens no menu; a press that doesn't is a click, and a right click opens the menu
    // at its release.
    void rightAndMiddleButtonsDragOrClick_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("moved"); // how far the pointer goes, in drag distances
        QTest::addColumn<bool>("drags");
        QTest::addColumn<bool>("menu");
        const QPoint panel(200, 541), arena(350, 300);
        QTest::newRow("right click, panel") << Qt::RightButton << panel << 0 << false << true;
        QTest::newRow("right, a little, arena") << Qt::RightButton << arena << -1 << false << true;
        QTest::newRow("right drag, panel") << Qt::RightButton << panel << 2 << true << false;
        QTest::newRow("right drag, idle arena") << Qt::RightButton << arena << 2 << true << false;
        QTest::newRow("middle click, panel") << Qt::MiddleButton << panel << 0 << false << false;
        QTest::newRow("middle drag, arena") << Qt::MiddleButton << arena << 2 << true << false;
    }

    void rightAndMiddleButtonsDragOrClick() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, at);
        QFETCH(int, moved);
        QFETCH(bool, drags);
        QFETCH(bool, menu);
        const int distance = QGuiApplication::styleHints()->startDragDistance();
        // Nowhere, just short of the drag distance, or `moved` times it; first short of it.
        const QPoint shortOf(distance - 2, 0);
        const QPoint offset = moved < 0 ? shortOf : QPoint(distance, 0) * moved;
        const QPoint before = window->pos();
        QTest::mousePress(window->windowHandle(), button, {}, at);
        if (moved != 0) {
            QTest::mouseMove(window->windowHandle(), at + shortOf);
            QCOMPARE(window->pos(), before); // no drag yet
        }
        QTest::mouseMove(window->windowHandle(), at + offset);
        QCOMPARE(window->pos(), drags ? before + offset : before);
        QTest::mouseRelease(window->windowHandle(), button, {},
                            at + offset - (window->pos() - before));
        QTRY_COMPARE(this->menu()->isVisible(), menu);
        if (menu)
            this->menu()->close();
        // Afterwards the window stays put.
        QTest::mouseMove(window->windowHandle(), at + QPoint(100, 50));
        QCOMPARE(window->pos(), drags ? before + offset : before);
    }

    // A right click on the arena during a game is no drag: it opens the menu.
    void aRightDragOnTheArenaDuringAGameMovesNothing() {
        ballIntoTheArena();
        const QPoint at = arenaAwayFromTheBall();
        const QPoint before = window->pos();
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseMove(window->windowHandle(), at + QPoint(60, 30));
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, at + QPoint(60, 30));
        QCOMPARE(window->pos(), before);
        QTRY_VERIFY(menu()->isVisible());
    }

    // The desktop places the windows: the game centres none of them. The high-score and about
    // windows and the messages are transient for the main window (or for the high-score window,
    // itself transient for it), so the desktop puts them over it.
    void placementIsTheDesktopsAndTheOtherWindowsAreTransient() {
        m_main.destroy();
        testsupport::GameFixture game;
        QVERIFY(game.create());
        window = game.window();
        clock = &game.clock;
        game.game->start();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(window->geometry().center() != window->screen()->geometry().center());
        const struct {
            QDialog* dialog;
            Qt::Key key;
        } others[] = {{game.game->highScoreWindow(), Qt::Key_F},
                      {game.game->aboutWindow(), Qt::Key_A}};
        for (const auto& [dialog, key] : others) {
            QWindow* transientParent = nullptr;
            QDialog* shown = nullptr;
            m_script.onNextDialog([&](QDialog* d) {
                shown = d;
                transientParent = d->windowHandle()->transientParent();
                d->close();
            });
            QTest::keyClick(window, key, Qt::ControlModifier);
            QTRY_VERIFY(shown);
            QCOMPARE(shown, dialog);
            QCOMPARE(transientParent, window->windowHandle());
        }
        // A game's result entering a list: the congratulation, then the high-score window.
        m_script.onNextDialog([](QDialog* shown) { shown->close(); });
        ballIntoTheArena();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, ball().center());
        QCOMPARE(find<QLabel>("lblPoeni")->text(), QStringLiteral("1"));
        clock->tickCountdown(zalindo::GameLengthTicks);
        QCOMPARE(m_script.boxes.size(), std::size_t{1});
        QCOMPARE(m_script.boxes[0].transientParent, window->windowHandle());
        game.destroy();
        window = nullptr;
        clock = nullptr;
    }
};

QTEST_MAIN(WaylandWindowTest)
#include "test_wayland_window.moc"
