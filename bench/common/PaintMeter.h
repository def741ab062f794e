#pragma once

#include <QHash>
#include <QObject>
#include <QRegion>

class QWidget;

namespace benchsupport {

/// Watches the paint events of a window and all its child widgets and adds up what they were
/// asked to repaint: the union of the regions in window coordinates (the area of the window that
/// was drawn again) and the sum of every widget's own region (the pixels painted, overlaps
/// counted as often as they are painted). Paint events sent by QWidget::render() are counted
/// too, so a see-through region recomputed from the window's drawing shows up here.
class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* window);

    void reset();
    const QRegion& repainted() const { return m_repainted; }
    qint64 paintedPixels() const { return m_paintedPixels; }
    int paintEvents() const { return m_events; }
    /// How many paint events `widget` received.
    int paintsOf(const QWidget* widget) const;

    /// The number of pixels in `region`.
    static qint64 Area(const QRegion& region);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QRegion m_repainted;
    qint64 m_paintedPixels = 0;
    int m_events = 0;
    QHash<const QObject*, int> m_perWidget;
};

} // namespace benchsupport
