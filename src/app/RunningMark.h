#pragma once

// A mark that a copy of the game is running, for the installer and the uninstaller: they must
// not replace or remove the program's files while a copy has them open (Windows keeps a running
// program's files locked, so either would be left half done). On Windows the mark is a named
// mutex in the player's session, "Local\Zalindo.Running", which the installer looks up by that
// name; Windows removes it when the last copy of the game ends, however it ends. Elsewhere the
// package manager replaces files a program holds open, and there is no mark.

namespace zalindo {

/// Called once at the start of the game: sets the mark for as long as this process lives.
/// Failing to set it changes nothing for the game itself, so it reports nothing.
void HoldRunningMark();

} // namespace zalindo
