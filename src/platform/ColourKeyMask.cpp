#include "platform/ColourKeyMask.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace zalindo {

ColourKeyMask::ColourKeyMask(QWidget* window) : m_window(window) {}

QRegion ColourKeyMask::opaqueRegion(const QImage& image, const QPoint& origin) {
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
            while (x < width && (line[x] | 0xFF000000) == KeyColour)
                ++x;
            const int start = x;
            while (x < width && (line[x] | 0xFF000000) != KeyColour)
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

bool ColourKeyMask::refresh(const QRect& area) {
    const QRect clipped = area.intersected(m_window->rect());
    if (clipped.isEmpty())
        return false;
    if (m_scratch.size() != clipped.size())
        m_scratch = QImage(clipped.size(), QImage::Format_RGB32);
    m_scratch.fill(KeyColour);
    m_window->render(&m_scratch, QPoint(), QRegion(clipped),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    const QRegion updated =
        m_region.subtracted(QRegion(clipped)).united(opaqueRegion(m_scratch, clipped.topLeft()));
    if (updated == m_region && !m_window->mask().isEmpty())
        return false;
    m_region = updated;
    // An empty region would mean "no mask" to Qt, that is a fully drawn window; a window that is
    // all key colour keeps a single pixel instead.
    m_window->setMask(m_region.isEmpty() ? QRegion(0, 0, 1, 1) : m_region);
    return true;
}

bool ColourKeyMask::refreshAll() {
    return refresh(m_window->rect());
}

} // namespace zalindo
