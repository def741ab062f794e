#pragma once

// Every message the lists' files give the player, worded in one place: a list that cannot be
// read at start-up, one that cannot be saved, a folder the lists cannot be kept in. Each names
// the file the player has to look at, as a full path in UTF-8 text; the error box appends the
// full stop. Internal to the lists' files (ScoreFiles.cpp).

#include "files/DurableFile.h"
#include "files/OutsideFile.h"

#include <filesystem>
#include <string>

namespace zalindo {

/// The path shown in messages: `file` joined to the working directory, as UTF-8 text (bytes of
/// a name that is not UTF-8 show as U+FFFD; the file itself is always reached by its bytes).
std::string DisplayPath(const std::filesystem::path& file);

/// The system's text for an errno value, worded the same on every system, without a final full
/// stop.
std::string SystemText(int error);

/// "Cannot open file "<path>". <reason>": a list that cannot be read at start-up.
std::string CannotOpen(const std::filesystem::path& file, const std::string& reason);
/// "Cannot create file "<path>". <reason>": a list that cannot be saved.
std::string CannotCreate(const std::filesystem::path& file, const std::string& reason);

/// The reasons of the lists' own.
inline const std::string UnreadableAtStartUp = "The list could not be read at start-up";
inline const std::string NotWindows1250 =
    "The file is not a list in Windows-1250 text (it holds zero bytes, as UTF-16 text does)";

/// Why the list file `file` could not be read.
std::string ReadFailureText(const OutsideFile& read, const std::filesystem::path& file);

/// The message for a failed lock or write of the list file `listFile`. It names the list's file,
/// except when the fault lies with something under the lock file's name, which the player has to
/// remove, and with a temporary file someone removed before its rename.
std::string SaveFailureText(const DurableFileError& failure, const std::filesystem::path& listFile);

/// The message for a folder the lists cannot be kept in at all (`systemError`, an errno value,
/// says why).
std::string FolderOutOfPlay(const std::filesystem::path& folder, int systemError);

} // namespace zalindo
