#include "platform/WindowMover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zalindo {

WindowMover::WindowMover(QWidget* window) : QObject(window), m_window(window) {}

bool WindowMover::start(const QPoint& globalPress) {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWindow* handle = m_window->windowHandle(); handle && handle->startSystemMove())
        return true;

    // No move loop from the window system: follow the pointer ourselves. The press went to a
    // child widget, which keeps receiving the moves until release, so watch the whole application.
    m_offset = globalPress - m_window->frameGeometry().topLeft();
    if (!m_following) {
        m_following = true;
        qApp->installEventFilter(this);
    }
    return false;
}

bool WindowMover::eventFilter(QObject* watched, QEvent* event) {
    if (!m_following)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::MouseButtonMask)) {
            stopFollowing();
            break;
        }
        m_window->move(mouse->globalPosition().toPoint() - m_offset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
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
    m_following = false;
    qApp->removeEventFilter(this);
}

} // namespace zalindo
