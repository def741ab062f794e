#pragma once

#include <optional>

namespace zalindo {

/// The two kinds of desktop the game's windows meet, for the few things in which they differ.
///
/// On X11 a window may have a shape (what it leaves out is neither drawn nor hit), and it places
/// and moves itself. On Wayland the compositor draws every window through its alpha channel, a
/// window's mask only says where it takes input, and the compositor alone places and moves
/// windows: the game can only ask it to start a move.
enum class WindowSystem { X11, Wayland };

/// The window system of Qt's platform: Wayland for Qt's "wayland…" platforms, X11 for every
/// other one (the offscreen platform of the tests included), unless SetWindowSystem() chose one.
/// Windows read it when they are made.
WindowSystem CurrentWindowSystem();

/// Whether X is XWayland, a Wayland desktop's X server: X11 with WAYLAND_DISPLAY set.
bool OnXWayland();

/// Makes windows made from now on assume `system` whatever the platform; std::nullopt goes back
/// to the platform's. For tests, which run on the offscreen platform.
void SetWindowSystem(std::optional<WindowSystem> system);

} // namespace zalindo
