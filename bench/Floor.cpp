// The floor the game is measured against: the least a Qt program does to play the same game,
// built from Qt alone (none of the game's code). A frameless 700 × 675 window whose mask leaves
// the 25-pixel strip between the arena and the panel see-through (on Windows its colour key, as the
// game's window has there: FloorColorKey.h); one widget, the window itself,
// paints the arena's outline, the panel's background, the two blue boxes, the three difficulty
// squares and a 45-pixel ball; one start button. Enter or a click on the button starts a game:
// the ball moves 5 pixels every 10 ms (a precise timer), bouncing inside the arena, and only the
// squares it leaves and covers are repainted; a 1000 ms timer counts the game's 29 seconds and
// then stops both timers. Modes, as the probe has them:
//   first-frame  quit as soon as the window has painted its first frame;
//   play [FILE]  wait for the start; when the game ends, write to FILE (if given) the ball and
//                countdown ticks delivered, the wall time and the CPU time from the start to the
//                end, and the peak resident memory; then stay open, as the game does.
// Used by bench/whole_game.sh under Xvfb, by bench/wayland_game.sh on Wayland and by
// bench/wine_game.sh for the Windows build under Wine.

#include "FloorColorKey.h"
#include "GameFigures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

constexpr int Width = 700;
constexpr int Height = 675;
constexpr QRect Arena{0, 0, 700, 510};
constexpr QRect Panel{0, 535, 700, 140};
constexpr QRect Strip{0, 510, 700, 25};
const QColor Key{255, 0, 255};
constexpr int OutlineWidth = 3;
constexpr QRect BlueBoxes[] = {{296, 584, 73, 25}, {296, 640, 73, 25}};
constexpr QRect Squares[] = {{408, 584, 25, 25}, {448, 584, 25, 25}, {488, 584, 25, 25}};
const QColor SquareFills[] = {QColor(0, 255, 0), QColor(255, 128, 0), QColor(255, 0, 0)};
const QColor Silver{192, 192, 192};
constexpr int BallSize = 45;
constexpr int BallStep = 5;
constexpr int BallMin = 3;                  // inside the arena's outline
constexpr int BallMaxLeft = 694 - BallSize; // the game's limits for its largest ball
constexpr int BallMaxTop = 507 - BallSize;
constexpr int BallTickMs = 10;
constexpr int CountdownTickMs = 1000;
constexpr int GameLengthTicks = 29;

/// A rectangle outlined in `pen` (the outline inside its bounds) and filled with `brush`.
void FillOutlined(QPainter& painter, const QRect& r, int width, const QColor& pen,
                  const QColor& brush) {
    painter.fillRect(r, pen);
    painter.fillRect(r.adjusted(width, width, -width, -width), brush);
}

class FloorWindow : public QWidget {
public:
    bool colorKeyed() const { return m_colorKeyed; }

    explicit FloorWindow(QString figuresFile)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
          m_figuresFile(std::move(figuresFile)) {
        setWindowTitle(QStringLiteral("Floor"));
        setFixedSize(Width, Height);
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (floorkey::Available()) {
            // See-through by the colour key, as the game's window is there: the strip is painted
            // in the key.
            m_colorKeyed = true;
            setWindowOpacity(0.999);
        } else {
            setMask(QRegion(Arena) + QRegion(Panel));
        }
        // On Wayland a mask only routes input; what shows through is the surface's own alpha.
        // So there the window is translucent, and the strip, which it never paints (painting is
        // clipped to the mask), stays transparent, as the game's does.
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            setAttribute(Qt::WA_TranslucentBackground);

        m_start = new QPushButton(QStringLiteral("Pokreni"), this);
        m_start->setGeometry(616, 632, 73, 25);
        connect(m_start, &QPushButton::clicked, this, &FloorWindow::start);
        m_start->setFocus();
        // The default button, as the game's start button is (Enter presses it): a style may draw
        // a default button differently, and Windows' one keeps it glowing.
        m_start->setDefault(true);

        m_ball.setTimerType(Qt::PreciseTimer);
        m_ball.setInterval(BallTickMs);
        connect(&m_ball, &QTimer::timeout, this, &FloorWindow::stepBall);
        m_countdown.setTimerType(Qt::PreciseTimer);
        m_countdown.setInterval(CountdownTickMs);
        connect(&m_countdown, &QTimer::timeout, this, &FloorWindow::countDown);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_colorKeyed)
            painter.fillRect(Strip, Key);
        FillOutlined(painter, Arena, OutlineWidth, Qt::black, Qt::white);
        FillOutlined(painter, Panel, OutlineWidth, Qt::black, Qt::white);
        for (const QRect& box : BlueBoxes)
            FillOutlined(painter, box, 1, Qt::black, Qt::blue);
        for (int i = 0; i < 3; ++i)
            FillOutlined(painter, Squares[i], 2, i == 0 ? QColor(Qt::black) : Silver,
                         SquareFills[i]);
        painter.setPen(QPen(QColor(255, 0, 0), 1));
        painter.setBrush(Qt::black);
        painter.drawEllipse(m_ballRect.adjusted(0, 0, -1, -1));
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_start->click();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    void start() {
        if (m_started)
            return;
        m_started = true;
        m_figures.start();
        m_ball.start();
        m_countdown.start();
    }

    void stepBall() {
        ++m_figures.ballTicks;
        const QRect before = m_ballRect;
        const int left = m_right ? qMin(m_ballRect.left() + BallStep, BallMaxLeft)
                                 : qMax(m_ballRect.left() - BallStep, BallMin);
        const int top = m_down ? qMin(m_ballRect.top() + BallStep, BallMaxTop)
                               : qMax(m_ballRect.top() - BallStep, BallMin);
        if (left >= BallMaxLeft)
            m_right = false;
        if (top >= BallMaxTop)
            m_down = false;
        if (left <= BallMin)
            m_right = true;
        if (top <= BallMin)
            m_down = true; // also while it enters from above the arena
        m_ballRect.moveTo(left, top);
        update(before.united(m_ballRect));
    }

    void countDown() {
        if (++m_figures.countdownTicks != GameLengthTicks)
            return;
        m_ball.stop();
        m_countdown.stop();
        if (!m_figuresFile.isEmpty())
            m_figures.write(m_figuresFile);
    }

    QString m_figuresFile;
    QPushButton* m_start;
    QTimer m_ball;
    QTimer m_countdown;
    QRect m_ballRect{330, -BallSize, BallSize, BallSize};
    bool m_right = true;
    bool m_down = true;
    bool m_started = false;
    bool m_colorKeyed = false;
    benchfigures::GameFigures m_figures;
};

int Usage() {
    std::fprintf(stderr, "usage: zalindo_floor first-frame | play [FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return Usage();
    const char* mode = argv[1];
    const bool firstFrame = std::strcmp(mode, "first-frame") == 0;
    if (!firstFrame && std::strcmp(mode, "play") != 0)
        return Usage();
    QApplication app(argc, argv);
    FloorWindow window(!firstFrame && argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (firstFrame)
        window.installEventFilter(new benchfigures::QuitAfterFirstPaint(&window));
    // Centred and given the focus, as the game's window is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), window.size());
        place.moveCenter(screen->geometry().center());
        window.setGeometry(place);
    }
    window.show();
    if (window.colorKeyed())
        floorkey::Apply(&window, QColor(255, 0, 255).rgb());
    window.raise();
    window.activateWindow();
    return QApplication::exec();
}
