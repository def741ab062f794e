#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace zalindo {

/// Moves a borderless window with the mouse, as if its title bar were dragged, while the event
/// loop keeps running (so the game's timers go on during the move).
///
/// For the left button the window system's own move is used where it offers one. Window managers
/// end that move on a left-button event only, so for the right and middle buttons (and wherever
/// there is no window manager, or it refuses) the window follows the pointer itself until that
/// button is released; the release then goes on to the control as usual, so a right release
/// still opens the context menu where it happens.
class WindowMover : public QObject {
    Q_OBJECT
public:
    explicit WindowMover(QWidget* window);

    /// Starts a move for a press of `button` at `globalPress` (screen coordinates). Releases any
    /// mouse capture first. Returns true when the window system took over the move.
    bool start(const QPoint& globalPress, Qt::MouseButton button);

    /// Whether the fallback (following the pointer) is in progress.
    bool following() const { return m_button != Qt::NoButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopFollowing();

    QWidget* m_window;
    QPoint m_offset;
    /// The button that started the fallback move; none while the window is not following.
    Qt::MouseButton m_button = Qt::NoButton;
};

} // namespace zalindo
