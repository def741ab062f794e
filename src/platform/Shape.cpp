#include "platform/Shape.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace zalindo {

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    setAttribute(Qt::WA_OpaquePaintEvent, kind == Kind::Rectangle);
}

void Shape::setPenColor(const QColor& color) {
    if (color == m_pen)
        return;
    m_pen = color;
    appearanceChanged();
}

void Shape::setBrushColor(const QColor& color) {
    if (color == m_brush)
        return;
    m_brush = color;
    appearanceChanged();
}

void Shape::setPenWidth(int width) {
    if (width == m_penWidth)
        return;
    m_penWidth = width;
    appearanceChanged();
}

void Shape::appearanceChanged() {
    m_sprite = QImage();
    update();
}

void Shape::paintEvent(QPaintEvent* event) {
    // The painter is already clipped to the region being repainted; a clip of our own would only
    // send every fill down the raster engine's slow path.
    QPainter painter(this);
    const QRect r = rect();
    if (m_kind == Kind::Rectangle) {
        // The outline lies inside the shape's bounds and the brush fills what it leaves free.
        // Each pixel is filled once, and only the parts the repaint touches: the moving ball has
        // the arena repaint a small square of its inside 100 times a second.
        const QRegion& dirty = event->region();
        const int w = std::max(0, m_penWidth);
        const QRect inner = r.adjusted(w, w, -w, -w);
        if (!inner.isValid()) {
            painter.fillRect(r, m_pen);
            return;
        }
        const QRect outline[] = {{r.left(), r.top(), r.width(), w},                    // top
                                 {r.left(), inner.bottom() + 1, r.width(), w},         // bottom
                                 {r.left(), inner.top(), w, inner.height()},           // left
                                 {inner.right() + 1, inner.top(), w, inner.height()}}; // right
        for (const QRect& strip : outline)
            if (!strip.isEmpty() && dirty.intersects(strip))
                painter.fillRect(strip, m_pen);
        if (dirty.intersects(inner))
            painter.fillRect(inner, m_brush);
        return;
    }
    // An ellipse is drawn once into a picture of its own, which each repaint copies: the moving
    // ball is repainted 100 times a second, and copying it costs a fraction of drawing it.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_sprite.size() != pixels || m_sprite.devicePixelRatioF() != ratio) {
        m_sprite = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_sprite.setDevicePixelRatio(ratio);
        m_sprite.fill(Qt::transparent);
        QPainter sprite(&m_sprite);
        paintEllipse(sprite, r);
    }
    painter.drawImage(0, 0, m_sprite);
}

void Shape::paintEllipse(QPainter& painter, const QRect& r) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int w = std::max(1, m_penWidth);
    QPen pen(m_pen, w);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(m_brush);
    // Keep the outline inside the bounding square, as a pen centred on the border would not.
    const int inset = w / 2;
    painter.drawEllipse(r.adjusted(inset, inset, -inset - 1, -inset - 1));
}

void Shape::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_lastButton = event->button();
    m_lastPress = event->globalPosition().toPoint();
    Q_EMIT mousePressed(event->button());
}

void Shape::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives as this event instead of a press.
    mousePressEvent(event);
}

} // namespace zalindo
