#include "game/ArenaWidget.h"

#include "platform/ColorKeyMask.h"
#include "widgets/Colors.h"
#include "widgets/Shape.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

static_assert(zalindo::colors::Fuchsia == zalindo::ColorKeyMask::KeyColor,
              "the colour boxes' Fuchsia is the window's key colour");

namespace zalindo {

namespace {
constexpr int ArenaOutlineWidth = 3;
constexpr int BallOutlineWidth = 1;
} // namespace

ArenaWidget::ArenaWidget(QWidget* parent) : QWidget(parent), m_ballPen(colors::Red) {
    setObjectName(QStringLiteral("shArena"));
    setGeometry(0, 0, WindowWidth, 510);
    // Every pixel is painted: nothing behind needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect ArenaWidget::ballRect() const {
    return {m_ball.left, m_ball.top, m_ball.size, m_ball.size};
}

void ArenaWidget::setBall(const BallBox& ball) {
    if (ball == m_ball)
        return;
    const QRect before = ballRect();
    if (ball.size != m_ball.size)
        m_ballImage = QImage();
    m_ball = ball;
    // One rectangle around both squares: the arena's inside and the ball are then drawn through
    // a plain rectangular clip, far cheaper than the outline of two overlapping squares.
    const QRect swept = before.united(ballRect());
    update(swept);
    if (drawsKeyColor())
        Q_EMIT keyedAreaChanged(swept);
}

void ArenaWidget::setArenaOutline(const QColor& color) {
    m_arenaPen = color;
    update();
    Q_EMIT keyedAreaChanged(rect());
}

void ArenaWidget::setArenaFill(const QColor& color) {
    m_arenaBrush = color;
    update();
    Q_EMIT keyedAreaChanged(rect());
}

void ArenaWidget::setBallOutline(const QColor& color) {
    m_ballPen = color;
    ballAppearanceChanged();
}

void ArenaWidget::setBallFill(const QColor& color) {
    m_ballBrush = color;
    ballAppearanceChanged();
}

void ArenaWidget::ballAppearanceChanged() {
    m_ballImage = QImage();
    update(ballRect());
    Q_EMIT keyedAreaChanged(ballRect());
}

bool ArenaWidget::drawsKeyColor() const {
    // The ball only ever lies over the arena, so unless one of their colours is the key colour,
    // its motion can't change what is see-through.
    for (const QColor& c : {m_arenaPen, m_arenaBrush, m_ballPen, m_ballBrush})
        if (c.rgb() == ColorKeyMask::KeyColor)
            return true;
    return false;
}

void ArenaWidget::paintEvent(QPaintEvent* event) {
    // The painter is already clipped to the region being repainted.
    QPainter painter(this);
    Shape::paintRectangle(painter, rect(), event->region(), m_arenaPen, ArenaOutlineWidth,
                          m_arenaBrush);
    const QRect ball = ballRect();
    if (!event->region().intersects(ball))
        return;
    // The ball is drawn once into a picture of its own, which each repaint copies.
    const qreal ratio = devicePixelRatioF();
    if (m_ballImage.isNull() || m_ballImage.devicePixelRatioF() != ratio)
        m_ballImage =
            Shape::ellipseImage(ball.size(), ratio, m_ballPen, BallOutlineWidth, m_ballBrush);
    painter.drawImage(ball.topLeft(), m_ballImage);
}

void ArenaWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (ballRect().contains(event->position().toPoint()))
        Q_EMIT ballPressed(event->button());
    else
        Q_EMIT arenaPressed(event->button(), event->globalPosition().toPoint());
}

void ArenaWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives as this event instead of a press.
    mousePressEvent(event);
}

} // namespace zalindo
