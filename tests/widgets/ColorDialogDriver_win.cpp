/*
 * Finds a visible system dialog on the calling thread and works it through Win32 calls.
 * AnswerOpenColorDialog reads the colour fields and the owner first, because writing the choice
 * overwrites what the dialog opened on.
 */
#include "widgets/ColorDialogDriver.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <windows.h>

#include <cwchar>

namespace testsupport {

namespace {

// The dialog's red, green and blue fields (its mixer, shown fully open).
constexpr int RedField = 706;
constexpr int GreenField = 707;
constexpr int BlueField = 708;

// Returning FALSE ends the enumeration, so the first visible match is kept; with no match, the
// caller's null stays.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    wchar_t className[16] = {};
    // "#32770" is the window class of the system's dialog boxes.
    if (GetClassNameW(window, className, 16) > 0 && std::wcscmp(className, L"#32770") == 0 &&
        IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND OpenDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

QWidget* QtWindowOf(HWND handle) {
    if (!handle)
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // windowHandle() is tested first because winId() would create a native window for a widget
        // that has none.
        if (window->windowHandle() && reinterpret_cast<HWND>(window->winId()) == handle)
            return window;
    }
    return nullptr;
}

} // namespace

bool ColorDialogCanBeAnswered() {
    return QGuiApplication::platformName() == QLatin1String("windows");
}

bool AnswerOpenColorDialog(ColorDialogVisit& visit, const QColor& choice, bool accept) {
    HWND dialog = OpenDialog();
    if (!dialog)
        return false;
    visit.seen = true;
    // A field that cannot be read gives 0, since no success flag is requested.
    visit.openedOn = QColor(int(GetDlgItemInt(dialog, RedField, nullptr, FALSE)),
                            int(GetDlgItemInt(dialog, GreenField, nullptr, FALSE)),
                            int(GetDlgItemInt(dialog, BlueField, nullptr, FALSE)));
    HWND owner = GetWindow(dialog, GW_OWNER);
    visit.owner = QtWindowOf(owner);
    visit.ownerBlocked = owner && !IsWindowEnabled(owner);
    if (accept) {
        // As the player types them: each field tells the dialog its new value.
        SetDlgItemInt(dialog, RedField, UINT(choice.red()), FALSE);
        SetDlgItemInt(dialog, GreenField, UINT(choice.green()), FALSE);
        SetDlgItemInt(dialog, BlueField, UINT(choice.blue()), FALSE);
    }
    // Posted, not sent: the call returns at once and the dialog handles the press later, from its
    // own message loop.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(accept ? IDOK : IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, accept ? IDOK : IDCANCEL)));
    return true;
}

} // namespace testsupport
