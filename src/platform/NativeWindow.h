#pragma once

// The two things the game asks of the window system itself, behind one call each: a colour key
// (Windows draws a layered window without its key-coloured pixels and lets presses there through)
// and the system's own move of a borderless window. ColorKeyMask and WindowMover decide when to
// use them, by the window system (platform/WindowSystem.h).

#include <QRgb>

class QWidget;

namespace zalindo {

/// Gives the top-level `window` the window system's own colour key: every pixel it draws in
/// `key` is neither shown nor hit. Call once its native window exists, and again whenever that is
/// made anew. Returns false where the system has no colour key (X11, Wayland) or refused it.
bool SetNativeColorKey(QWidget* window, QRgb key);

/// The window opacity a colour-keyed window is given before it is first shown: just below fully
/// opaque, which keeps Qt's Windows platform from taking the window's layered style away on its
/// first paint. SetNativeColorKey then sets the layered window's alpha to 255: it shows fully
/// opaque.
inline constexpr double ColorKeyedOpacity = 0.999;

/// Releases the mouse capture and starts the window system's own move of `window` with the
/// pointer, as if its title bar were dragged with the left button. Returns whether the system
/// took the move. On Windows it returns once the move has ended (the system's move loop goes on
/// handling the game's timers meanwhile); elsewhere at once.
bool StartNativeMove(QWidget* window);

} // namespace zalindo
