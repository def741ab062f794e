#include "platform/NativeWindow.h"

#include <QWidget>
#include <QWindow>

namespace zalindo {

bool SetNativeColorKey(QWidget*, QRgb) {
    return false; // X11 and Wayland windows have none; see ColorKeyMask
}

bool StartNativeMove(QWidget* window) {
    QWindow* handle = window->windowHandle();
    return handle && handle->startSystemMove();
}

} // namespace zalindo
