#pragma once

#include "platform/ColorKeyMask.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace zalindo::test {

/// What `window` draws over `area`, the key colour included (as the colour key sees it).
inline QImage Drawing(QWidget* window, const QRect& area) {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    window->render(&image, QPoint(), QRegion(area),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return image;
}

/// How many pixels `window` draws in the key colour over `area`.
inline int KeyColoredPixels(QWidget* window, const QRect& area) {
    const QImage drawn = Drawing(window, area);
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            count += drawn.pixel(x, y) == ColorKeyMask::KeyColor ? 1 : 0;
    return count;
}

} // namespace zalindo::test
