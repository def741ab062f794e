#include "platform/WindowMover.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zalindo {

WindowMover::WindowMover(QWidget* window) : QObject(window), m_window(window) {}

bool WindowMover::start(const QPoint& globalPress, Qt::MouseButton button) {
    if (following()) {
        // Another button going down during a move changes nothing: the move ends with the
        // release of the button that started it.
        if (QGuiApplication::mouseButtons() & m_button)
            return false;
        stopFollowing(); // its release went elsewhere
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // A window manager's move ends on a left-button event only: moved with another button held,
    // the window would stay glued to the pointer after that button's release, or the release
    // would never reach the game.
    if (button == Qt::LeftButton) {
        if (QWindow* handle = m_window->windowHandle(); handle && handle->startSystemMove())
            return true;
    }

    // Follow the pointer ourselves. The press went to a child widget, which keeps receiving the
    // moves until release, so watch the whole application.
    m_offset = globalPress - m_window->frameGeometry().topLeft();
    m_button = button == Qt::NoButton ? Qt::LeftButton : button;
    qApp->installEventFilter(this);
    return false;
}

bool WindowMover::eventFilter(QObject* watched, QEvent* event) {
    if (!following())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & m_button)) {
            // The release went elsewhere (another application took the pointer).
            stopFollowing();
            break;
        }
        m_window->move(mouse->globalPosition().toPoint() - m_offset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Only the button that started the move ends it; the release itself goes on to the
        // control (a right release opens the menu there).
        if (static_cast<QMouseEvent*>(event)->button() == m_button)
            stopFollowing();
        break;
    case QEvent::ApplicationDeactivate:
        stopFollowing();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowMover::stopFollowing() {
    m_button = Qt::NoButton;
    qApp->removeEventFilter(this);
}

} // namespace zalindo
