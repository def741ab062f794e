#pragma once

namespace benchsupport {

// Names under which the window benchmarks report.
inline constexpr const char* WidgetTickName = "Tick/WidgetTick";
inline constexpr const char* FullRepaintName = "Tick/FullWindowRepaint";
inline constexpr const char* FuchsiaArenaTickName = "Tick/WidgetTick_FuchsiaArena";
inline constexpr const char* FuchsiaBallTickName = "Tick/WidgetTick_FuchsiaBall";
inline constexpr const char* HidePanelName = "Mask/HidePanel";
inline constexpr const char* PickFuchsiaName = "Mask/PickFuchsiaArena";
inline constexpr const char* FullGrabName = "Mask/FullGrabAndScan";
inline constexpr const char* PasswordName = "Password/Check";

/// Registers the benchmarks of the main window (on the platform the QApplication runs on) and
/// of the deletion password. A QApplication must exist while they run.
void RegisterWindowBenchmarks();

} // namespace benchsupport
