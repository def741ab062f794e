#pragma once

#include "platform/WindowSystem.h"

#include <QObject>
#include <QPoint>

class QWidget;

namespace zalindo {

/// Moves a borderless window with the mouse, as if its title bar were dragged, while the event
/// loop keeps running (so the game's timers go on during the move).
///
/// For the left button the window system's own move is used where it offers one (on Windows the
/// system's move by the title bar, which returns when the move is over). On X11, window
/// managers end that move on a left-button event only, and so does the move loop of Windows, so
/// for the right and middle buttons (and wherever there is no window manager, or it refuses) the
/// window follows the pointer itself until that button is released; the release then goes on to
/// the control as usual, so a right release still opens the context menu where it happens.
///
/// On Wayland a window cannot move itself at all: the compositor's move is the only one. A right
/// or middle press is then only remembered; once the pointer has moved beyond the drag distance
/// with that button held, the compositor's move starts, and the release that ends that drag goes
/// nowhere (it is no click). A release without such a move goes on to the control, so a right
/// click opens the menu as anywhere else.
class WindowMover : public QObject {
    Q_OBJECT
public:
    explicit WindowMover(QWidget* window, WindowSystem system = CurrentWindowSystem());

    /// Starts a move for a press of `button` at `globalPress` (screen coordinates). Releases any
    /// mouse capture first. Returns true when the window system took over the move.
    bool start(const QPoint& globalPress, Qt::MouseButton button);

    /// Whether the fallback (following the pointer) is in progress.
    bool following() const { return m_state == State::Following; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State {
        Idle,
        /// Wayland: a right or middle press waits to become a drag or a click.
        Pressed,
        /// The window follows the pointer.
        Following,
        /// Wayland: the drag became the compositor's move.
        Dragged,
    };

    void watchMouse(Qt::MouseButton button, State state);
    void stop();
    /// A Wayland press became a drag: the compositor's move, or following the pointer where the
    /// compositor refuses. Returns whether the compositor took it.
    bool dragOn(const QPoint& globalPos);

    QWidget* m_window;
    WindowSystem m_system;
    State m_state = State::Idle;
    QPoint m_press;
    QPoint m_offset;
    /// The button that started the move or press being watched; none while Idle.
    Qt::MouseButton m_button = Qt::NoButton;
    /// Whether the press being watched became a Wayland drag, whose release is no click.
    bool m_dragged = false;
};

} // namespace zalindo
