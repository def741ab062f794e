#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace zalindo {

/// Moves a borderless window with the mouse, as if its title bar were dragged. The window
/// system's own move is used where it offers one; without a window manager (or where it refuses)
/// the window follows the pointer until the button is released. Either way the event loop keeps
/// running, so the game's timers go on during the move.
class WindowMover : public QObject {
    Q_OBJECT
public:
    explicit WindowMover(QWidget* window);

    /// Starts a move for a press at `globalPress` (screen coordinates). Releases any mouse
    /// capture first. Returns true when the window system took over the move.
    bool start(const QPoint& globalPress);

    /// Whether the fallback (following the pointer) is in progress.
    bool following() const { return m_following; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopFollowing();

    QWidget* m_window;
    QPointer<QWidget> m_grabber;
    QPoint m_offset;
    bool m_following = false;
};

} // namespace zalindo
