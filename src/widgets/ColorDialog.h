#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace zalindo {

/// Asks the player for a colour in the system's standard colour dialog, opened on `initial` and
/// modal to `parent`'s window: Qt's colour dialog on Linux, the system's own on Windows.
/// Returns the colour the player confirmed as plain RGB, or nothing when the player cancelled
/// (or the dialog could not be shown, or `parent` went away while it was open).
std::optional<QColor> AskForColor(const QColor& initial, QWidget* parent);

} // namespace zalindo
