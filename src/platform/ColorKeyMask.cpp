#include "platform/ColorKeyMask.h"

#include "platform/NativeWindow.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace zalindo {

namespace {

/// Clears the key colour from the window's frames: a child that covers the whole window above
/// all its other children, so Qt paints it last in every repaint of any part of the window. It
/// draws nothing and takes no input; its paint event clears the key-coloured pixels of the
/// repainted area in the frame Qt is painting (the window's backing store), which goes to the
/// compositor right after.
class KeyClearer : public QWidget {
public:
    explicit KeyClearer(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        // Controls made later would lie over it; it goes back on top of each.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent*>(event)->child() != this)
            raise();
        else if (event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return QObject::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent* event) override {
        // While Qt paints the window, a widget's painter is redirected to the backing store's
        // image (in device pixels, the scale factor included). The same paint event also comes
        // when the window is drawn into another image (render() and grab(), the mask's own scan
        // among them): those keep the key colour.
        QPaintDevice* target = nullptr;
        {
            QPainter painter(this);
            if (const QPaintEngine* engine = painter.paintEngine())
                target = engine->paintDevice();
        }
        QBackingStore* store = window()->backingStore();
        if (target == nullptr || store == nullptr || target != store->paintDevice() ||
            target->devType() != QInternal::Image)
            return;
        auto& frame = *static_cast<QImage*>(target);
        const qreal ratio = frame.devicePixelRatio();
        const QPoint origin = mapTo(window(), QPoint(0, 0));
        // Every device pixel the repainted area touches, also one only partly inside it at a
        // fractional scale: such a pixel was painted in full, so it is checked too.
        for (const QRect& rect : event->region()) {
            const QRectF logical(rect.translated(origin));
            ColorKeyMask::clearKeyPixels(
                frame, QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect());
        }
    }
};

} // namespace

ColorKeyMask::ColorKeyMask(QWidget* window, WindowSystem system) : m_window(window) {
    if (system == WindowSystem::Wayland) {
        // A frame with an alpha channel, cleared to transparent before each repaint; the window
        // paints its background itself.
        window->setAttribute(Qt::WA_TranslucentBackground);
        m_clearer = new KeyClearer(window);
        // The mask goes to the surface once there is one (see applyMask()).
        window->installEventFilter(this);
    } else if (system == WindowSystem::Windows) {
        m_nativeKey = true;
        // Qt takes the layered style away from a fully opaque window on its first paint, and
        // with it the colour key; a window a hair less than opaque keeps it.
        window->setWindowOpacity(ColorKeyedOpacity);
        // The key is set on the native window as it is shown (see eventFilter()).
        window->installEventFilter(this);
    }
}

ColorKeyMask::~ColorKeyMask() = default;

void ColorKeyMask::clearKeyPixels(QImage& image, const QRect& area) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return;
    }
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (line[x] == KeyColor)
                line[x] = 0;
    }
}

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
    if (updated == m_region && m_applied)
        return false;
    const QRect changed = (updated ^ m_region).boundingRect();
    m_region = updated;
    applyMask();
    if (!clearsKeyPixels() && !m_nativeKey && m_window->isVisible()) {
        // A compositor may go on showing the window as it was under its old shape until it
        // gets new damage from it. So what changed is painted again, or the whole window where
        // the change left nothing of it to paint (the panel hidden). The ball's tick repaints
        // that area anyway.
        const bool nothingLeft = !m_region.intersects(changed);
        m_window->update(nothingLeft ? m_window->rect() : changed);
        // mutter through XWayland keeps showing what the shape left out (a hidden panel) after
        // any number of repaints, until the window moves: there it moves by a pixel and back.
        if (nothingLeft && OnXWayland())
            if (QWindow* handle = m_window->windowHandle()) {
                const QPoint at = handle->position();
                handle->setPosition(at + QPoint(1, 0));
                handle->setPosition(at);
            }
    }
    return true;
}

bool ColorKeyMask::refreshAll() {
    return refresh(m_window->rect());
}

void ColorKeyMask::refreshAllExcept(const QRegion& opaque) {
    m_region = opaque.intersected(m_window->rect());
    const QRegion rest = QRegion(m_window->rect()).subtracted(m_region);
    if (rest.isEmpty() || !refresh(rest))
        applyMask();
}

void ColorKeyMask::applyMask() {
    m_applied = true;
    // An empty region would mean "no mask" to Qt, that is a fully drawn window; a window that is
    // all key colour keeps a single pixel instead.
    const QRegion mask = m_region.isEmpty() ? QRegion(0, 0, 1, 1) : m_region;
    if (m_nativeKey)
        return; // the colour key needs no mask
    if (!clearsKeyPixels()) {
        m_window->setMask(mask);
        return;
    }
    // Where the key colour is cleared from the frames, the mask is only the surface's input
    // region, set on the window's surface. As a widget's mask it would also keep Qt from ever
    // painting again what it leaves out, which would then keep its old colours (a swatch that
    // turned fuchsia would stay red, the ball would leave a trail over a fuchsia arena).
    if (QWindow* handle = m_window->windowHandle())
        handle->setMask(mask);
}

void ColorKeyMask::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool ColorKeyMask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (m_nativeKey) {
            // The native window exists by the time it is shown, before it is first drawn; it
            // gets the key again when Qt makes it anew.
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
                SetNativeColorKey(m_window, KeyColor);
            return QObject::eventFilter(watched, event);
        }
        // The window's surface is made as it is shown, after this event.
        if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, &ColorKeyMask::applyMask, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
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
