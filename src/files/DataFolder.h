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

/// What the start found of the player's folder.
struct DataFolderState {
    /// The player's folder; empty where a launcher saw to it (Linux) and the game runs in the
    /// folder it was started in.
    std::filesystem::path folder;
    /// 0 when the game runs in its folder; otherwise why `folder` cannot be used, as an errno
    /// value (ENOTDIR when a file is under its name, ENOENT for a link to a drive that is not
    /// there, EACCES, ENAMETOOLONG). The game then reads and saves no list at all.
    int error = 0;

    explicit operator bool() const { return error == 0; }
};

/// At the very start of the game: makes the player's folder when there is none, gives it a copy
/// of the cursor shipped beside the program when it has no cursor (copied under a temporary name
/// and then renamed, so an interrupted copy never looks like a cursor; a cursor the player put
/// there is left alone), and makes it the working directory. When the folder cannot be found,
/// made or entered (something else under its name, a link to a drive that is not plugged in),
/// the working directory stays as it was and the state says which folder and why. Does nothing
/// where a launcher did all this (Linux: the launcher refuses to start the game, saying which
/// folder it cannot make).
DataFolderState PrepareDataFolder();

/// The player's folder where the game keeps its settings there too (Windows:
/// %APPDATA%\Zalindo); none where the settings follow the desktop's configuration folder.
std::optional<std::filesystem::path> SettingsFolder();

/// The folder of the program's own shipped files where they lie beside the program (Windows:
/// the installed or unpacked folder of Zalindo.exe); none where the build placed them (Linux).
std::optional<std::filesystem::path> ShippedFolder();

} // namespace zalindo
