#include "platform/NativeWindow.h"

#include <QWidget>

#include <windows.h>

namespace zalindo {

namespace {

// The system's move by the title bar: the move command plus the title bar's hit-test code.
constexpr WPARAM MoveByTitleBar = SC_MOVE | HTCAPTION; // 61458

HWND HandleOf(QWidget* window) {
    return reinterpret_cast<HWND>(window->winId());
}

} // namespace

bool SetNativeColorKey(QWidget* window, QRgb key) {
    const HWND hwnd = HandleOf(window);
    if (hwnd == nullptr)
        return false;
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if ((style & WS_EX_LAYERED) == 0)
        ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    // The alpha of 255 keeps the window fully opaque; Qt set it with its opacity, and replaced
    // any colour key doing so.
    const COLORREF color = RGB(qRed(key), qGreen(key), qBlue(key));
    return ::SetLayeredWindowAttributes(hwnd, color, 255, LWA_COLORKEY | LWA_ALPHA) != 0;
}

bool StartNativeMove(QWidget* window) {
    const HWND hwnd = HandleOf(window);
    if (hwnd == nullptr)
        return false;
    ::ReleaseCapture();
    ::SendMessageW(hwnd, WM_SYSCOMMAND, MoveByTitleBar, 0);
    return true;
}

} // namespace zalindo
