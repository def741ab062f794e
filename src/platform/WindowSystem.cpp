#include "platform/WindowSystem.h"

#include <QGuiApplication>

namespace zalindo {

namespace {
std::optional<WindowSystem> chosen;
} // namespace

WindowSystem CurrentWindowSystem() {
    if (chosen)
        return *chosen;
    const QString platform = QGuiApplication::platformName();
    // "wayland", or "wayland-egl" and the like where a player names the integration.
    if (platform.startsWith(QLatin1String("wayland")))
        return WindowSystem::Wayland;
    if (platform == QLatin1String("windows"))
        return WindowSystem::Windows;
    return WindowSystem::X11;
}

bool OnXWayland() {
    return CurrentWindowSystem() == WindowSystem::X11 &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void SetWindowSystem(std::optional<WindowSystem> system) {
    chosen = system;
}

} // namespace zalindo
