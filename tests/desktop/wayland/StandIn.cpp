// A stand-in for the game's main window that floats see-through on Wayland the way the game is
// meant to: the same colours at the same places (arena, ball, the panel's squares and score
// box), the strip between arena and panel, and the panel's area while hidden, left fully
// transparent in a translucent surface and out of the input region. It takes the game's keys
// (Ctrl+S starts and pauses, Ctrl+D hides and shows the panel, Ctrl+F opens a high-score window
// transient for it, Ctrl+Q quits); a press on the moving ball scores, a left press moves the
// window through the compositor, a right or middle press that drags does too, and a right click
// opens a menu. wayland_test.sh runs it in place of the installed game (--stand-in) to show that
// its checks pass where they should.

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

const QRect Arena(0, 0, 700, 510);
const QRect Panel(0, 535, 700, 140);

// The high-score window's stand-in: as large, grey, closed by Return or Escape.
class Dialog : public QWidget {
public:
    explicit Dialog(QWidget* parent) : QWidget(parent, Qt::Dialog) {
        setWindowTitle(QStringLiteral("HighScore"));
        setFixedSize(409, 500);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Escape)
            hide();
    }
};

class StandIn : public QWidget {
public:
    StandIn() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("Zalindo"));
        setFixedSize(700, 675);
        setAttribute(Qt::WA_TranslucentBackground);
        m_menu.addAction(QStringLiteral("Pokreni"));
        m_menu.addAction(QStringLiteral("Restart"));
        m_menu.addAction(QStringLiteral("Izlaz"), qApp, &QApplication::quit);
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        updateMask();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        box(p, Arena, Qt::black, 3, Qt::white);
        if (m_panel) {
            box(p, Panel, Qt::black, 3, Qt::white);
            box(p, {296, 584, 73, 25}, Qt::black, 1, Qt::blue);
            box(p, {296, 640, 73, 25}, Qt::black, 1, Qt::blue);
            const QColor squares[] = {QColor(0, 255, 0), QColor(255, 128, 0), QColor(255, 0, 0)};
            for (int i = 0; i < 3; ++i)
                box(p, {408 + 40 * i, 584, 25, 25}, QColor(192, 192, 192), 2, squares[i]);
            p.setPen(Qt::white);
            p.drawText(QRect(296, 584, 73, 25), Qt::AlignCenter, QString::number(m_score));
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::red);
        p.setBrush(Qt::black);
        p.drawEllipse(m_ball.adjusted(0, 0, -1, -1));
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!(e->modifiers() & Qt::ControlModifier))
            return QWidget::keyPressEvent(e);
        if (e->key() == Qt::Key_S)
            m_timer.isActive() ? m_timer.stop() : m_timer.start();
        else if (e->key() == Qt::Key_D) {
            // Painting is clipped to the mask: the panel's area is cleared while still inside.
            m_panel = !m_panel;
            if (!m_panel)
                repaint();
            updateMask();
            update();
        } else if (e->key() == Qt::Key_F)
            m_dialog.show(); // transient for the main window: the compositor places it over it
        else if (e->key() == Qt::Key_Q)
            QApplication::quit();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            if (m_timer.isActive() && m_ball.contains(e->position().toPoint())) {
                ++m_score;
                update();
            } else if (!QRect(408, 584, 105, 25).contains(e->position().toPoint())) // the squares
                windowHandle()->startSystemMove();
        } else if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
            m_rightAt = e->globalPosition().toPoint();
            m_rightHeld = true;
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (m_rightHeld && (e->globalPosition().toPoint() - m_rightAt).manhattanLength() >
                               QApplication::startDragDistance()) {
            m_rightHeld = false;
            windowHandle()->startSystemMove();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton && m_rightHeld)
            m_menu.popup(e->globalPosition().toPoint());
        m_rightHeld = false;
    }

private:
    static void box(QPainter& p, const QRect& r, const QColor& pen, int width,
                    const QColor& brush) {
        p.fillRect(r, pen);
        p.fillRect(r.adjusted(width, width, -width, -width), brush);
    }
    void updateMask() {
        // Qt 6.4 on Wayland hands the mask to the surface's input region without the scale
        // factor (QT_SCALE_FACTOR): the drawn parts beyond the unscaled size would let presses
        // through. So the mask is given in the surface's pixels.
        QRegion mask = m_panel ? QRegion(Arena) + Panel : QRegion(Arena);
        if (devicePixelRatioF() != 1.0) {
            const qreal r = devicePixelRatioF();
            QRegion scaled;
            for (const QRect& rect : mask)
                scaled += QRectF(QPointF(rect.topLeft()) * r, QSizeF(rect.size()) * r).toRect();
            mask = scaled;
        }
        setMask(mask);
    }
    void tick() {
        const QRect old = m_ball;
        m_ball.translate(m_dx, m_dy);
        if (m_ball.left() < 3 || m_ball.right() > 696)
            m_dx = -m_dx;
        if (m_ball.top() < 3 || m_ball.bottom() > 506)
            m_dy = -m_dy;
        m_ball.translate(m_ball.left() < 3 ? 3 - m_ball.left() : 0,
                         m_ball.top() < 3 ? 3 - m_ball.top() : 0);
        update(old.united(m_ball).adjusted(-1, -1, 1, 1)); // with the antialiased edge
    }

    QMenu m_menu;
    Dialog m_dialog{this};
    QTimer m_timer;
    QRect m_ball{30, 30, 25, 25};
    int m_dx = 5, m_dy = 5, m_score = 0;
    bool m_panel = true, m_rightHeld = false;
    QPoint m_rightAt;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    StandIn window;
    window.show();
    return QApplication::exec();
}
