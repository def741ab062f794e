#include "highscore/ScoreFileMessages.h"

#include "highscore/Codepage.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zalindo {

namespace {

namespace fs = std::filesystem;

/// A path as UTF-8 bytes: its own bytes on POSIX, its UTF-16 name converted on Windows.
std::string PathBytes(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

/// Why a list that is a symbolic link to nothing is neither read nor saved.
std::string DanglingLinkText(const fs::path& file) {
    std::error_code error;
    const fs::path target = fs::read_symlink(file, error);
    return "The symbolic link points to \"" + ShownUtf8(PathBytes(target)) +
           "\", which does not exist";
}

/// The reason shown for a lock file that cannot be used.
std::string LockFileReason(const std::error_code& error) {
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "Is a symbolic link"; // a link under the lock file's name is never followed
    }
    if (error == DurableFileErrc::NotRegularFile) {
        return "Not a regular file";
    }
    return SystemText(error.value());
}

} // namespace

std::string DisplayPath(const fs::path& file) {
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    return ShownUtf8(PathBytes(error ? file : full.lexically_normal()));
}

/// Without the trailing blanks, line breaks and full stops some systems add (the error box
/// appends its own full stop). The few that Windows' C library words otherwise ("Resource
/// device" for a list held open) or not at all (a loop of links) are worded as everywhere else,
/// so a message reads the same on every system.
std::string SystemText(int error) {
    switch (error) {
    case EBUSY:
        return "Device or resource busy";
    case ENAMETOOLONG:
        return "File name too long";
    case ELOOP:
        return "Too many levels of symbolic links";
    default:
        break;
    }
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

std::string CannotOpen(const fs::path& file, const std::string& reason) {
    return "Cannot open file \"" + DisplayPath(file) + "\". " + reason;
}

std::string CannotCreate(const fs::path& file, const std::string& reason) {
    return "Cannot create file \"" + DisplayPath(file) + "\". " + reason;
}

std::string ReadFailureText(const OutsideFile& read, const fs::path& file) {
    switch (read.error) {
    case OutsideFileError::DanglingLink:
        return DanglingLinkText(file);
    case OutsideFileError::NotRegular:
        return read.systemError ? SystemText(read.systemError.value()) : "Not a regular file";
    case OutsideFileError::TooLarge:
        return SystemText(EFBIG);
    case OutsideFileError::Missing:
    case OutsideFileError::System:
    case OutsideFileError::None:
        break;
    }
    return SystemText(read.systemError.value());
}

std::string SaveFailureText(const DurableFileError& failure, const fs::path& listFile) {
    using About = DurableFileError::About;
    if (failure.code == DurableFileErrc::LockLost) {
        // Given up at the save's deadline: the save kept losing its footing.
        return CannotCreate(listFile, failure.about == About::LockFile
                                          ? "The lock file was removed or replaced during the save"
                                          : "The list was moved or replaced during the save");
    }
    switch (failure.about) {
    case About::TemporaryFile:
        if (failure.code == std::errc::no_such_file_or_directory) {
            return CannotCreate(failure.path, SystemText(ENOENT));
        }
        return "Stream write error";
    case About::LockFile:
        return CannotCreate(failure.path, LockFileReason(failure.code));
    case About::Target:
    case About::Folder:
        break;
    }
    if (failure.code == DurableFileErrc::LockedElsewhere) {
        return CannotCreate(listFile, "The list is being saved by another copy of the game");
    }
    if (failure.code == DurableFileErrc::ForeignLink) {
        return CannotCreate(listFile, failure.code.message());
    }
    if (failure.code == DurableFileErrc::DanglingLink) {
        return CannotCreate(listFile, DanglingLinkText(listFile));
    }
    return CannotCreate(listFile, SystemText(failure.code.value()));
}

std::string FolderOutOfPlay(const fs::path& folder, int systemError) {
    return "Cannot use folder \"" + DisplayPath(folder) + "\". " + SystemText(systemError) +
           ". The high-score lists are neither read nor saved until the game is started again";
}

} // namespace zalindo
