#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

class QWidget;

namespace zalindo {

/// Makes a top-level window see-through wherever it is drawn in its key colour (fuchsia): such
/// pixels are neither shown nor hit, so the desktop and the windows behind show through and take
/// the presses. Qt has no colour-keyed windows, so the window gets a mask: the region of its
/// pixels that are not the key colour. The mask is kept up to date piece by piece: only the
/// rectangles that were reported as changed are drawn again and scanned.
class ColourKeyMask {
public:
    static constexpr QRgb KeyColour = 0xFFFF00FF; // fuchsia, RGB (255, 0, 255)

    explicit ColourKeyMask(QWidget* window);

    /// Recomputes the mask inside `area` (window coordinates) from what the window draws there
    /// now, and applies it when it changed. Returns whether the mask changed.
    bool refresh(const QRect& area);
    /// Recomputes the whole mask.
    bool refreshAll();

    const QRegion& region() const { return m_region; }

    /// The region of the pixels of `image` that are not the key colour, offset by `origin`.
    static QRegion opaqueRegion(const QImage& image, const QPoint& origin);

private:
    QWidget* m_window;
    QRegion m_region;
    QImage m_scratch;
};

} // namespace zalindo
