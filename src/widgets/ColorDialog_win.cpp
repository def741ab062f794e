#include "widgets/ColorDialog.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <array>

#include <windows.h>

#include <commdlg.h>

namespace zalindo {

namespace {

// The owner the dialog blocks while it is open: the window of `parent`. Only Windows' own
// platform gives Qt's windows a window handle (the offscreen one of the tests has none); the
// dialog then has no owner and is modal to nothing.
HWND OwnerWindow(QWidget* parent) {
    if (!parent || QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    QWidget* window = parent->window();
    if (!window->windowHandle())
        return nullptr;
    return reinterpret_cast<HWND>(window->winId());
}

} // namespace

std::optional<QColor> AskForColor(const QColor& initial, QWidget* parent) {
    // The dialog's own row of sixteen colours the player may fill ("Add to Custom Colors"): kept
    // for the run, as the system's programs keep them, and white until then.
    static std::array<COLORREF, 16> savedColors = [] {
        std::array<COLORREF, 16> white;
        white.fill(RGB(255, 255, 255));
        return white;
    }();

    CHOOSECOLORW choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = OwnerWindow(parent);
    choice.rgbResult = RGB(initial.red(), initial.green(), initial.blue());
    choice.lpCustColors = savedColors.data();
    // Opened on the box's colour, with the mixer and its red, green and blue fields shown: a
    // custom colour is what the player came for.
    choice.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorW(&choice))
        return std::nullopt;
    return QColor(GetRValue(choice.rgbResult), GetGValue(choice.rgbResult),
                  GetBValue(choice.rgbResult));
}

} // namespace zalindo
