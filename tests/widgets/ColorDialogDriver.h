#pragma once

// The colour dialog a colour box opens, answered the way a player would: Qt's dialog on Linux,
// the system's own on Windows. Each system's driver is a file of its own.

#include <QColor>

#include <memory>

class QWidget;

namespace testsupport {

/// What the test saw of the colour dialog a box opened.
struct ColorDialogVisit {
    bool seen = false;
    /// The colour the dialog showed when it opened.
    QColor openedOn;
    /// The Qt window the dialog belongs to (none when it belongs to none).
    QWidget* owner = nullptr;
    /// Whether that window took no input while the dialog was open.
    bool ownerBlocked = false;
};

/// Whether a colour dialog can be opened and answered on the platform the tests run on: always
/// on Linux; on Windows only on its own platform (the system's dialog is a real window, which
/// Wine makes only with a display; tests/desktop/wine runs these tests there).
bool ColorDialogCanBeAnswered();

/// Answers the next colour dialog that opens (within five seconds): sets `choice` in it and
/// confirms, or cancels when `accept` is false. The watch ends when the visit is let go.
std::shared_ptr<ColorDialogVisit> AnswerNextColorDialog(const QColor& choice, bool accept);

/// Each system's part of the watch, tried again until it finds a dialog: when a colour dialog
/// is open, notes in `visit` what it shows and answers it as AnswerNextColorDialog says, and
/// returns true; otherwise returns false and leaves `visit` alone.
bool AnswerOpenColorDialog(ColorDialogVisit& visit, const QColor& choice, bool accept);

} // namespace testsupport
