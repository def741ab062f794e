#pragma once

// The player's own folder for the game's files: the three high-score lists and the cursor file
// "Meta.ani", which the game finds in its working directory, and the settings (the deletion
// password's hash).
//
// On Linux the launcher script makes that folder, gives it a copy of the shipped cursor and
// starts the game in it; the settings follow the desktop's configuration folder. On Windows no
// script comes first, whether the game is started from the Start menu, from a portable zip's
// folder or from a console, so the game does the same itself in %APPDATA%\Zalindo, where its
// settings live too.

#include <filesystem>
#include <optional>

namespace zalindo {

/// At the very start of the game: makes the player's folder when there is none, gives it a copy
/// of the cursor shipped beside the program when it has no cursor (copied under a temporary name
/// and then renamed, so an interrupted copy never looks like a cursor; a cursor the player put
/// there is left alone), and makes it the working directory. Returns false, leaving the working
/// directory as it was, when the folder cannot be found or made. Does nothing where a launcher
/// did all this (Linux).
bool PrepareDataFolder();

/// The player's folder where the game keeps its settings there too (Windows:
/// %APPDATA%\Zalindo); none where the settings follow the desktop's configuration folder.
std::optional<std::filesystem::path> SettingsFolder();

/// The folder of the program's own shipped files where they lie beside the program (Windows:
/// the installed or unpacked folder of Zalindo.exe); none where the build placed them (Linux).
std::optional<std::filesystem::path> ShippedFolder();

} // namespace zalindo
