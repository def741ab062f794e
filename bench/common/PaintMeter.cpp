/*
 * Watches the paint events of a window and its descendants through an event filter. Each event's
 * region joins a union in window coordinates, where overlaps count once, and adds its full area to
 * a pixel sum.
 */
#include "common/PaintMeter.h"

#include <QPaintEvent>
#include <QWidget>

namespace benchsupport {

// The descendants are listed once, here, so a widget created later goes uncounted.
PaintMeter::PaintMeter(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void PaintMeter::reset() {
    m_repainted = QRegion();
    m_paintedPixels = 0;
    m_events = 0;
    m_perWidget.clear();
}

int PaintMeter::paintsOf(const QWidget* widget) const {
    return m_perWidget.value(widget);
}

qint64 PaintMeter::Area(const QRegion& region) {
    qint64 area = 0;
    // The rectangles of a region never overlap.
    for (const QRect& r : region)
        area += qint64{r.width()} * r.height();
    return area;
}

bool PaintMeter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* widget = static_cast<QWidget*>(watched);
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        ++m_events;
        ++m_perWidget[watched];
        m_paintedPixels += Area(region);
        // A child at (10, 20) repainting its top-left 5 × 5 pixels adds that square at (10, 20).
        m_repainted += region.translated(widget->mapTo(m_window, QPoint(0, 0)));
    }
    // False lets the event go on, so the widget still paints.
    return false;
}

} // namespace benchsupport
