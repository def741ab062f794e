#pragma once

#include "platform/Colors.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QRegion>

class QWidget;

namespace zalindo {

/// Makes a top-level window see-through wherever it is drawn in its key colour (fuchsia): such
/// pixels are neither shown nor hit, so the desktop and the windows behind show through and take
/// the presses. Qt has no colour-keyed windows, so the window gets a mask: the region of its
/// pixels that are not the key colour. The mask is kept up to date piece by piece: only the
/// areas that were reported as changed, or that a watched widget painted, are drawn again and
/// scanned.
class ColorKeyMask : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb KeyColor = colors::Fuchsia;

    explicit ColorKeyMask(QWidget* window);

    /// Recomputes the mask inside `area` (window coordinates) from what the window draws there
    /// now, and applies it when it changed. Returns whether the mask changed.
    bool refresh(const QRegion& area);
    /// Recomputes the whole mask.
    bool refreshAll();
    /// Computes the whole mask taking `opaque` (window coordinates) as drawn without the key
    /// colour, without drawing it: only the rest of the window is drawn and scanned. For a window
    /// whose owner knows what covers most of it (solid shapes in ordinary colours), at start-up,
    /// where drawing the whole window once more would delay its first frame. Applies the mask.
    void refreshAllExcept(const QRegion& opaque);

    /// Keeps the mask up to date over `widget` (a child of the window) without being told: what
    /// the widget paints, and the place it leaves when hidden, is scanned again once the event
    /// loop comes round. Meant for widgets whose drawing may change to or from the key colour in
    /// ways their owner doesn't follow (a colour box showing fuchsia, say); a widget that moves
    /// on every tick is better refreshed by whoever moves it.
    void watch(QWidget* widget);

    const QRegion& region() const { return m_region; }

    /// The region of the pixels of `image` that are not the key colour, offset by `origin`.
    static QRegion opaqueRegion(const QImage& image, const QPoint& origin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPending();

    QWidget* m_window;
    QRegion m_region;
    QImage m_scratch;
    QRegion m_pending;
    bool m_rendering = false;
};

} // namespace zalindo
