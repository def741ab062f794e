#include "widgets/Shape.h"

#include "widgets/Accessible.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace zalindo {

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    InstallAccessibleInterfaces();
    setAttribute(Qt::WA_OpaquePaintEvent, kind == Kind::Rectangle);
}

void Shape::setChoice(bool choice) {
    m_choice = choice;
}

void Shape::setChosen(bool chosen) {
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    // A screen reader that follows the choice hears it checked or unchecked.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void Shape::press() {
    m_lastButton = Qt::LeftButton;
    m_lastPress = mapToGlobal(rect().center());
    Q_EMIT mousePressed(Qt::LeftButton);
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
    if (m_kind == Kind::Rectangle) {
        paintRectangle(painter, rect(), event->region(), m_pen, m_penWidth, m_brush);
        return;
    }
    // An ellipse is drawn once into a picture of its own, which each repaint copies.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_sprite.size() != pixels || m_sprite.devicePixelRatioF() != ratio)
        m_sprite = ellipseImage(size(), ratio, m_pen, m_penWidth, m_brush);
    painter.drawImage(0, 0, m_sprite);
}

void Shape::paintRectangle(QPainter& painter, const QRect& r, const QRegion& dirty,
                           const QColor& pen, int penWidth, const QColor& brush) {
    // Each pixel is filled once, and only the parts the repaint touches: the moving ball has the
    // arena repaint a small square of its inside on every tick.
    const int w = std::max(0, penWidth);
    const QRect inner = r.adjusted(w, w, -w, -w);
    if (!inner.isValid()) {
        painter.fillRect(r, pen);
        return;
    }
    const QRect outline[] = {{r.left(), r.top(), r.width(), w},                    // top
                             {r.left(), inner.bottom() + 1, r.width(), w},         // bottom
                             {r.left(), inner.top(), w, inner.height()},           // left
                             {inner.right() + 1, inner.top(), w, inner.height()}}; // right
    for (const QRect& strip : outline)
        if (!strip.isEmpty() && dirty.intersects(strip))
            painter.fillRect(strip, pen);
    if (dirty.intersects(inner))
        painter.fillRect(inner, brush);
}

QImage Shape::ellipseImage(QSize size, qreal ratio, const QColor& pen, int penWidth,
                           const QColor& brush) {
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Exact colours, no antialiasing: the window's colour key depends on them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int w = std::max(1, penWidth);
    QPen outline(pen, w);
    outline.setJoinStyle(Qt::MiterJoin);
    painter.setPen(outline);
    painter.setBrush(brush);
    // Keep the outline inside the bounding square, as a pen centred on the border would not.
    const int inset = w / 2;
    painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(inset, inset, -inset - 1, -inset - 1));
    return image;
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
