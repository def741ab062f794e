#include "FloorColorKey.h"

#include <QWidget>

#include <windows.h>

namespace floorkey {

bool Available() {
    return true;
}

bool Apply(QWidget* window, QRgb key) {
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    // Fully opaque but for the key (the window's opacity, just below 1, keeps Qt from taking the
    // layered style away).
    return ::SetLayeredWindowAttributes(hwnd, RGB(qRed(key), qGreen(key), qBlue(key)), 255,
                                        LWA_COLORKEY | LWA_ALPHA) != 0;
}

} // namespace floorkey
