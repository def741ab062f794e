#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zalindo {

void CentreOnScreen(QWidget& window) {
    const QWidget* parent = window.parentWidget();
    const QScreen* screen = parent ? parent->screen() : window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The client area goes to the centre: a frame's size is known only once a window manager has
    // put one around the shown window. (Some managers then put the frame's corner where the client
    // area was asked to go, which leaves a framed window a title bar lower.)
    QRect place(QPoint(0, 0), window.size());
    place.moveCenter(screen->geometry().center());
    window.setGeometry(place);
}

void WindowPlacement::beforeSetVisible(QWidget& window, bool visible) {
    if (!visible || m_placed)
        return;
    m_placed = true;
    if (m_system == WindowSystem::Wayland)
        return;
    // Setting the geometry also marks the window as placed by us, so Qt does not move it when it
    // is shown, now or later.
    CentreOnScreen(window);
}

} // namespace zalindo
