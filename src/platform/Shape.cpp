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
    update();
}

void Shape::setBrushColor(const QColor& color) {
    if (color == m_brush)
        return;
    m_brush = color;
    update();
}

void Shape::setPenWidth(int width) {
    if (width == m_penWidth)
        return;
    m_penWidth = width;
    update();
}

void Shape::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRegion(event->region());
    const QRect r = rect();
    if (m_kind == Kind::Rectangle) {
        // The outline lies inside the shape's bounds: the pen's colour fills the rectangle and the
        // brush fills what the outline leaves free.
        const int w = std::max(0, m_penWidth);
        painter.fillRect(r, m_pen);
        const QRect inner = r.adjusted(w, w, -w, -w);
        if (inner.isValid())
            painter.fillRect(inner, m_brush);
        return;
    }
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
