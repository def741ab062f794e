#pragma once

#include <QChar>
#include <QObject>
#include <QString>

#include <exception>
#include <string_view>
#include <utility>

class QWidget;

namespace zalindo {

/// The application's title as error boxes show it: the running program file's name without
/// folder and extension, its first character as it is and the rest in lower case ("zalindo").
QString ApplicationTitle();
/// The same for the program file at `programPath`.
QString ApplicationTitle(const QString& programPath);

/// The word joiner (U+2060): an invisible character that forbids a line break on either side.
inline constexpr QChar WordJoiner{0x2060};

/// `text` with a word joiner between every two characters of a word, so that a box wrapping
/// it breaks its lines only at spaces. Qt breaks where the Unicode rules allow, which inside a
/// path is after every ":", "\" and "/". Reads the same; WordJoiner is all that is added.
QString KeepWordsWhole(const QString& text);

/// The default error box: error icon, one "OK", the application title as caption, and a full
/// stop appended to the message, whose lines break only at spaces (a path in it stays whole on
/// one line; see KeepWordsWhole). Modal; returns when the player presses OK.
void ShowErrorBox(const QString& message, QWidget* parent = nullptr);

/// The standard message boxes the game's own messages use (captions "Error", "Information").
void ShowErrorMessage(const QString& text, QWidget* parent = nullptr);
void ShowInformationMessage(const QString& text, QWidget* parent = nullptr);

/// A message's bytes as text, by one rule on every system: the game's messages are UTF-8 (the
/// paths in them too, whatever the system's code page), and a byte that is not shows as U+FFFD.
QString MessageText(std::string_view bytes);

/// Shows what ended an event handler in the default error box (its message as MessageText).
void ShowHandlerError(const std::exception& error, QWidget* parent);

/// Runs an event handler. An exception ends the handler at that point and is shown in the
/// default error box; the program goes on running. A template, so that the ball's tick, run
/// through it on every tick of the ball, costs no allocation.
template <typename Handler> void RunHandler(Handler&& handler, QWidget* parent = nullptr) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowHandlerError(error, parent);
    }
}

/// Connects `signal` of `sender` to the event handler `handler` of `window`, run through
/// RunHandler with the window as the error box's parent: an exception ends the handler and is
/// shown, and the program goes on. The signal's arguments are not passed on. The connection ends
/// with the sender or the window.
template <typename Sender, typename Signal, typename Window>
void ConnectHandler(Sender* sender, Signal signal, Window* window, void (Window::*handler)()) {
    QObject::connect(sender, signal, window, [window, handler] {
        RunHandler([window, handler] { (window->*handler)(); }, window);
    });
}

} // namespace zalindo
