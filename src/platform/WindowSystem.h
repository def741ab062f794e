#pragma once

#include <optional>

namespace zalindo {

/// The kinds of desktop the game's windows meet, for the few things in which they differ. This is
/// the one place that tells them apart; the see-through colour key (ColorKeyMask) and the
/// window's move (WindowMover) follow it.
///
/// On X11 a window may have a shape (what it leaves out is neither drawn nor hit), and it places
/// and moves itself. On Wayland the compositor draws every window through its alpha channel, a
/// window's mask only says where it takes input, and the compositor alone places and moves
/// windows: the game can only ask it to start a move. Windows has the colour key itself (a
/// layered window whose key-coloured pixels are neither drawn nor hit) and a move of its own by
/// the title bar, which any window may start.
enum class WindowSystem { X11, Wayland, Windows };

/// The window system of Qt's platform: Wayland for Qt's "wayland…" platforms, Windows for Qt's
/// "windows" platform, X11 for every other one (the offscreen platform of the tests included,
/// also on Windows), unless SetWindowSystem() chose one. Windows read it when they are made.
WindowSystem CurrentWindowSystem();

/// Whether X is XWayland, a Wayland desktop's X server: X11 with WAYLAND_DISPLAY set.
bool OnXWayland();

/// Makes windows made from now on assume `system` whatever the platform; std::nullopt goes back
/// to the platform's. For tests, which run on the offscreen platform.
void SetWindowSystem(std::optional<WindowSystem> system);

} // namespace zalindo
