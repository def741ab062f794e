#pragma once

#include "platform/WindowSystem.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QRgb>

class QWidget;

namespace zalindo {

/// Makes a top-level window see-through wherever it is drawn in its key colour (fuchsia): such
/// pixels are neither shown nor hit, so the desktop and the windows behind show through and take
/// the presses. Qt has no colour-keyed windows, so the window gets a mask: the region of its
/// pixels that are not the key colour. The mask is kept up to date piece by piece: only the
/// areas that were reported as changed, or that a watched widget painted, are drawn again and
/// scanned.
///
/// On X11 the mask is the window's shape, which cuts the key-coloured parts out for the eye and
/// for the mouse alike. On Wayland a window's mask only says where it takes input, and what shows
/// through is what its surface leaves transparent: there the window is made translucent, and the
/// key-coloured pixels of every repaint are cleared to transparent in the window's next frame
/// before it goes to the compositor (only the repainted area is looked at, so the ball's tick
/// stays cheap). The mask is worked out the same way on both; on Wayland it is the input region
/// of the window's surface (QWindow::mask()), not the widget's mask.
///
/// On Windows the system does it all: the window is a layered window with the key colour as its
/// colour key, which leaves every key-coloured pixel undrawn and lets presses there through as
/// soon as it is drawn. The mask is still worked out (region() tells what is seen), but the
/// window gets none.
class ColorKeyMask : public QObject {
    Q_OBJECT
public:
    /// Fuchsia: what is drawn in it is see-through.
    static constexpr QRgb KeyColor = qRgb(255, 0, 255);

    /// Takes `window` as it is before it is first shown. `system` says how the key colour is made
    /// see-through (see above).
    explicit ColorKeyMask(QWidget* window, WindowSystem system = CurrentWindowSystem());
    ~ColorKeyMask() override;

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

    /// Whether the key colour is cleared from the window's frames (Wayland) rather than cut out
    /// by the mask alone (X11).
    bool clearsKeyPixels() const { return m_clearer != nullptr; }
    /// Whether the window system's own colour key makes the key colour see-through (Windows).
    bool usesNativeColorKey() const { return m_nativeKey; }

    /// The region of the pixels of `image` that are not the key colour, offset by `origin`.
    static QRegion opaqueRegion(const QImage& image, const QPoint& origin);
    /// Sets the pixels of `image` within `area` (the image's own pixels) that are exactly the
    /// opaque key colour to 0, fully transparent. Only 32-bit RGB images are touched (an image
    /// without alpha, as the offscreen platform's, then holds 0 there, which the tests look for).
    static void clearKeyPixels(QImage& image, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPending();
    /// Gives the window the mask `m_region`: its shape on X11, its surface's input region where
    /// the key colour is cleared.
    void applyMask();

    QWidget* m_window;
    /// On Wayland, the child that clears the key colour from each repaint; null on X11.
    QWidget* m_clearer = nullptr;
    /// On Windows, the window is colour-keyed by the system.
    bool m_nativeKey = false;
    QRegion m_region;
    /// Whether the window has been given a mask yet.
    bool m_applied = false;
    QImage m_scratch;
    QRegion m_pending;
    bool m_rendering = false;
};

} // namespace zalindo
