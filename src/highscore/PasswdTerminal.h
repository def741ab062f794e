#pragma once

// The terminal zalindo-passwd talks through: what it types is read without echo, in the
// terminal's own encoding, and turned into the UTF-8 that the game hashes what is typed into its
// window in. A terminal of the locale's encoding on Linux, the console (or a pipe in the
// console's code page) on Windows.

#include <optional>
#include <string>

namespace zalindo::passwd {

/// Called once, first: takes the terminal's encoding from the environment (the locale, or the
/// console and its input code page).
void SetUpTerminal();

/// Writes `prompt` to standard error and reads one line from standard input without its line
/// end (only the line end goes: spaces belong to the password), with echo off while it is typed
/// at a terminal; the prompt's line is ended however the reading ends. Nothing at the end of
/// input. The line is in the terminal's encoding, as
/// TerminalTextToUtf8 takes it; a NUL typed or piped in stays in it as a zero byte.
std::optional<std::string> ReadSecretLine(const char* prompt);

/// `line`, as ReadSecretLine gave it, in UTF-8; nothing when it is no text in the terminal's
/// encoding.
std::optional<std::string> TerminalTextToUtf8(const std::string& line);

/// The terminal's encoding as a refusal names it ("ISO-8859-2", "CP1250", "UTF-16").
std::string TerminalEncodingName();

} // namespace zalindo::passwd
