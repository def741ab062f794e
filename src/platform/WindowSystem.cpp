#include "platform/WindowSystem.h"

#include <QGuiApplication>

namespace zalindo {

namespace {
std::optional<WindowSystem> chosen;
} // namespace

WindowSystem CurrentWindowSystem() {
    if (chosen)
        return *chosen;
    // "wayland", or "wayland-egl" and the like where a player names the integration.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
               ? WindowSystem::Wayland
               : WindowSystem::X11;
}

bool OnXWayland() {
    return CurrentWindowSystem() == WindowSystem::X11 &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void SetWindowSystem(std::optional<WindowSystem> system) {
    chosen = system;
}

} // namespace zalindo
