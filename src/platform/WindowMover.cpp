#include "platform/WindowMover.h"

#include "platform/NativeWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zalindo {

WindowMover::WindowMover(QWidget* window, WindowSystem system)
    : QObject(window), m_window(window), m_system(system) {}

bool WindowMover::start(const QPoint& globalPress, Qt::MouseButton button) {
    if (m_state == State::Dragged)
        stop(); // a press that reaches the game comes after the compositor's move
    if (m_state != State::Idle) {
        // Another button going down during a move changes nothing: the move ends with the
        // release of the button that started it.
        if (QGuiApplication::mouseButtons() & m_button)
            return false;
        stop(); // its release went elsewhere
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (button == Qt::NoButton)
        button = Qt::LeftButton;
    m_press = globalPress;
    // A window manager's move ends on a left-button event only: moved with another button held,
    // the window would stay glued to the pointer after that button's release, or the release
    // would never reach the game.
    if (button == Qt::LeftButton) {
        if (StartNativeMove(m_window))
            return true;
    } else if (m_system == WindowSystem::Wayland) {
        // A press is not a drag yet: a right click opens the menu.
        watchMouse(button, State::Pressed);
        return false;
    }

    // Follow the pointer ourselves.
    m_offset = globalPress - m_window->frameGeometry().topLeft();
    watchMouse(button, State::Following);
    return false;
}

void WindowMover::watchMouse(Qt::MouseButton button, State state) {
    m_button = button;
    m_state = state;
    // The press went to a child widget, which keeps receiving the moves until release, so watch
    // the whole application (which also comes before the menu's routing on each control).
    qApp->installEventFilter(this);
}

bool WindowMover::dragOn(const QPoint& globalPos) {
    if (QWindow* handle = m_window->windowHandle(); handle && handle->startSystemMove()) {
        m_state = State::Dragged;
        return true;
    }
    // Refused: as on X11, the window follows the pointer.
    m_offset = m_press - m_window->frameGeometry().topLeft();
    m_state = State::Following;
    m_window->move(globalPos - m_offset);
    return false;
}

bool WindowMover::eventFilter(QObject* watched, QEvent* event) {
    if (m_state == State::Idle)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & m_button)) {
            // The release went elsewhere (another application, or the compositor's move, took
            // the pointer).
            stop();
            break;
        }
        const QPoint at = mouse->globalPosition().toPoint();
        switch (m_state) {
        case State::Pressed:
            if ((at - m_press).manhattanLength() < QApplication::startDragDistance())
                break;
            // A drag: the press is no click any more, and its release opens no menu.
            m_dragged = true;
            dragOn(at);
            return true;
        case State::Following:
            m_window->move(at - m_offset);
            return true;
        default: // the compositor moves the window
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The compositor's move ends with the release of its button, which it keeps to itself:
        // a press that reaches the game comes after it.
        if (m_state == State::Dragged)
            stop();
        break;
    case QEvent::MouseButtonRelease: {
        // Only the button that started the move ends it. After a mere click the release goes on
        // to the control (a right release opens the menu there); after a Wayland drag it goes
        // nowhere. Qt reports the compositor's taking over the pointer as a release of no button.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool ends = mouse->button() == m_button ||
                          (m_state == State::Dragged && mouse->button() == Qt::NoButton);
        if (ends) {
            const bool dragged = m_dragged;
            stop();
            if (dragged)
                return true;
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowMover::stop() {
    m_state = State::Idle;
    m_button = Qt::NoButton;
    m_dragged = false;
    qApp->removeEventFilter(this);
}

} // namespace zalindo
