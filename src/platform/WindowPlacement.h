#pragma once

#include "platform/WindowSystem.h"

class QWidget;

namespace zalindo {

/// Places a top-level window's client area at the centre of the screen it is on (the whole screen,
/// not the part a desktop panel leaves free); a window with a parent goes to the centre of the
/// parent's screen. Every window of the game is centred this way when first shown.
void CentreOnScreen(QWidget& window);

/// Where a window of the game appears: centred on the screen (CentreOnScreen) the first time it is
/// shown, and afterwards where the player left it. Left alone, Qt would centre a dialog over its
/// parent instead, and again on every showing until the window has been moved.
///
/// On Wayland no window can place itself: the compositor puts it where it likes (the game's
/// other windows over the main window, whose transient windows they are), and nothing is tried.
///
/// A window holds one and passes it every call of its setVisible(), before showing or hiding:
/// \code
///     void HighScoreWindow::setVisible(bool visible) {
///         m_placement.beforeSetVisible(*this, visible);
///         QDialog::setVisible(visible);
///     }
/// \endcode
class WindowPlacement {
public:
    explicit WindowPlacement(WindowSystem system = CurrentWindowSystem()) : m_system(system) {}

    void beforeSetVisible(QWidget& window, bool visible);

private:
    WindowSystem m_system;
    bool m_placed = false; ///< whether the first showing has placed the window yet
};

} // namespace zalindo
