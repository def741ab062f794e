#include "platform/ColorKeyMask.h"

#include <QEvent>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QWidget>

#include <utility>
#include <vector>

namespace zalindo {

ColorKeyMask::ColorKeyMask(QWidget* window) : m_window(window) {}

QRegion ColorKeyMask::opaqueRegion(const QImage& image, const QPoint& origin) {
    // Runs of non-key pixels, row by row; identical consecutive rows are merged into one band so
    // the region stays small for the window's mostly rectangular content.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previousRuns;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::size_t> openBand; // index in `rects` of the band each previous run extends
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        runs.clear();
        int x = 0;
        while (x < width) {
            while (x < width && (line[x] | 0xFF000000) == KeyColor)
                ++x;
            const int start = x;
            while (x < width && (line[x] | 0xFF000000) != KeyColor)
                ++x;
            if (x > start)
                runs.emplace_back(start, x);
        }
        if (runs == previousRuns && !runs.empty()) {
            for (std::size_t i : openBand)
                rects[i].setBottom(rects[i].bottom() + 1);
            continue;
        }
        openBand.clear();
        for (const auto& [start, end] : runs) {
            openBand.push_back(rects.size());
            rects.emplace_back(origin.x() + start, origin.y() + y, end - start, 1);
        }
        previousRuns = runs;
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

bool ColorKeyMask::refresh(const QRegion& area) {
    const QRegion clipped = area.intersected(m_window->rect());
    if (clipped.isEmpty())
        return false;
    QRegion updated = m_region.subtracted(clipped);
    for (const QRect& rect : clipped) {
        if (m_scratch.size() != rect.size())
            m_scratch = QImage(rect.size(), QImage::Format_RGB32);
        m_scratch.fill(KeyColor);
        {
            // Rendering paints the watched widgets too; that is not a change to follow.
            const QScopedValueRollback<bool> rendering(m_rendering, true);
            m_window->render(&m_scratch, QPoint(), QRegion(rect),
                             QWidget::DrawWindowBackground | QWidget::DrawChildren |
                                 QWidget::IgnoreMask);
        }
        updated += opaqueRegion(m_scratch, rect.topLeft());
    }
    if (updated == m_region && !m_window->mask().isEmpty())
        return false;
    m_region = updated;
    // An empty region would mean "no mask" to Qt, that is a fully drawn window; a window that is
    // all key colour keeps a single pixel instead.
    m_window->setMask(m_region.isEmpty() ? QRegion(0, 0, 1, 1) : m_region);
    return true;
}

bool ColorKeyMask::refreshAll() {
    return refresh(m_window->rect());
}

void ColorKeyMask::refreshAllExcept(const QRegion& opaque) {
    m_region = opaque.intersected(m_window->rect());
    const QRegion rest = QRegion(m_window->rect()).subtracted(m_region);
    if (rest.isEmpty() || !refresh(rest))
        m_window->setMask(m_region.isEmpty() ? QRegion(0, 0, 1, 1) : m_region);
}

void ColorKeyMask::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool ColorKeyMask::eventFilter(QObject* watched, QEvent* event) {
    QRegion changed;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && !m_rendering)
        changed = static_cast<QPaintEvent*>(event)->region();
    else if (event->type() == QEvent::Hide)
        changed = widget->rect();
    if (!changed.isEmpty()) {
        // The scan waits until the widget has finished painting; what else is painted in the
        // same pass joins it.
        if (m_pending.isEmpty())
            QMetaObject::invokeMethod(this, &ColorKeyMask::refreshPending, Qt::QueuedConnection);
        m_pending += changed.translated(widget->mapTo(m_window, QPoint(0, 0)));
    }
    return QObject::eventFilter(watched, event);
}

void ColorKeyMask::refreshPending() {
    refresh(std::exchange(m_pending, QRegion()));
}

} // namespace zalindo
