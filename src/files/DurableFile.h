#pragma once

// Replacing a file whole, durably, and safely between copies of the game that share its folder
// (the high-score lists). What it promises on every system:
//  - a file is replaced whole or not at all: a crash, a kill, a full disk or a size limit leaves
//    the old contents or the new ones, never a mix, and the new ones are on the disk before they
//    take the file's name;
//  - copies of the game take turns under a lock beside the file, which the system lets go when
//    a copy ends however it ends, and which keeps them apart even when someone removes it;
//  - a write replaces exactly the file read under its lock: a file moved, replaced or pointed
//    elsewhere meanwhile is not written over;
//  - a link is followed only when it is this user's or the administrator's;
//  - a file the player protected, and anything under the file's name that is no file, are
//    refused; a replaced file keeps what the system keeps beside it (its permissions, its marks,
//    for the administrator its owner) and gains no rights;
//  - what a killed write leaves beside the file is removed, and nothing else.
// How each system keeps them is told beside its code, in DurableFile_unix.cpp and
// DurableFile_win.cpp. Each call tries once and says what it found; the caller decides whether
// to try again (RetryUntil.h). This layer returns errors; its callers word them.

#include "files/OutsideFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace zalindo {

/// The reasons a durable write gives beside the system's own (errno values, which come in
/// std::generic_category()).
enum class DurableFileErrc {
    /// Another writer holds the lock.
    LockedElsewhere = 1,
    /// The file is a symbolic link to nothing. Its target is never created: it may be a file on
    /// a drive that is not there now.
    DanglingLink,
    /// Something other than a file, a folder or a symbolic link (a FIFO, a device, a socket) is
    /// under the lock file's name.
    NotRegularFile,
    /// The lock no longer guards the file read under it: replace() was called without the lock,
    /// the lock file's name no longer names the file that was locked (someone removed or
    /// replaced it; `about` is LockFile), or the file's name no longer leads to the target read
    /// under the lock (someone moved, replaced or removed it, or pointed a link elsewhere;
    /// `about` is Target). Nothing was written; take the lock again and start over from what is
    /// read under it.
    LockLost,
    /// The file, or a link it leads through, is a symbolic link of another user's (neither this
    /// user's nor the administrator's). It is not followed: another user sharing the folder
    /// could point it at any file this user may write.
    ForeignLink,
};

const std::error_category& DurableFileCategory();
std::error_code make_error_code(DurableFileErrc error);

/// What a durable write failed at. Empty (false) when it succeeded.
struct DurableFileError {
    /// Which file a failure is about.
    enum class About {
        Target,        ///< the file to replace (also: another writer held the lock)
        Folder,        ///< the target's folder, or the file system it is on (read-only)
        LockFile,      ///< the lock file, or what is under its name
        TemporaryFile, ///< the new contents could not be written (a full disk, a size limit),
                       ///< or the temporary file was removed before its move
    };

    std::error_code code;
    About about = About::Target;
    /// The file `about` names: for Target the file as the caller named it (a symbolic link is
    /// not followed here), for Folder the target's folder, for LockFile the lock file, for
    /// TemporaryFile the temporary file (already removed).
    std::filesystem::path path;
    /// It may pass by itself, so that the write is worth starting over from lock(): another
    /// writer holds the lock (LockedElsewhere), another program holds a file open (EBUSY; on
    /// Windows also a list that cannot be replaced while it is open elsewhere), or the file's
    /// name no longer leads to what was locked (LockLost). Nothing was written.
    bool transient = false;

    explicit operator bool() const { return static_cast<bool>(code); }
};

/// A file that is replaced whole, under an advisory lock that copies of the game sharing the
/// folder respect:
/// \code
///     DurableFile file(path);
///     if (const DurableFileError error = file.lock()) { ...try again or report... }
///     const OutsideFile now = file.read(maxBytes); // the file as it is, under the lock
///     if (const DurableFileError error = file.replace(bytes)) {
///         ...error.transient: start over from lock() while the caller's deadline lasts...
///     }
/// \endcode
/// Each call tries once and says what it found; the caller decides whether to try again and
/// for how long (see RetryUntil.h).
///
/// A write replaces exactly the file that was read under its lock: the target is worked out
/// under the lock and opened there, read() reads that very file, and replace() moves the new
/// contents over it only while the file's name still leads to it (otherwise LockLost).
///
/// When the file is a link that is followed, the file it points to is the target, the one
/// replaced; the link stays. A link of another user's is never followed (ForeignLink). Beside
/// the target lie:
///  - the lock file, ".<target's name>.lock", which every copy can open and which is never
///    removed;
///  - while a write lasts, its temporary file, ".<target's name>.<process id>.<n>.tmp", n from 0
///    to 99, both numbers as decimals without sign or leading zero. Only files of exactly this
///    form are taken for temporaries that a killed write left behind, and one whose writer is
///    alive is never removed.
///
/// Not copyable; the lock is released by unlock(), by lock() and by the destructor.
class DurableFile {
public:
    /// Called with the temporary file once it is written and flushed, just before it replaces
    /// the target (again after a start over). Lets tests stop a write at its most fragile point.
    using BeforeRename = std::function<void(const std::filesystem::path& temporaryFile)>;

    /// `file` as the caller names it. The target is worked out here as it is now, for target()
    /// and lockFile() (the file itself when its link would not be followed), and worked out
    /// again, under the lock, by every lock().
    explicit DurableFile(std::filesystem::path file);
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;
    ~DurableFile();

    const std::filesystem::path& file() const { return m_file; }
    /// The file a write replaces: as worked out by the last lock(), or by the constructor.
    const std::filesystem::path& target() const { return m_target; }
    std::filesystem::path lockFile() const;

    /// Works out the target (following only links of this user's or the administrator's), takes
    /// the lock beside it, then, under the lock, checks that the file's name still leads to that
    /// target and opens the target for read(). Tries once. Held, it is an exclusive lock on the
    /// file that the lock file's name names, no other writer is between its temporary file and
    /// its move, and the temporary files of killed writes have been removed. Releases a lock
    /// already held first. Fails, holding nothing, with:
    ///  - Target: DanglingLink when the file is a symbolic link to nothing, ForeignLink when it
    ///    leads through a link of another user's, ELOOP for links that never end;
    ///  - LockFile: ELOOP for a symbolic link under the lock file's name, EISDIR for a folder,
    ///    NotRegularFile for anything else that is not a file, or the system's error when an
    ///    existing lock file cannot be opened; EBUSY (transient) while another program (no copy
    ///    of the game: a backup, a scanner) holds it open so that it cannot be opened (Windows);
    ///  - Folder: the system's error when the lock file cannot be created (the folder is missing
    ///    or refuses it), the file system is read-only (EROFS, also when a lock file is there)
    ///    or refuses locks;
    ///  - LockedElsewhere (Target, transient) while another writer holds the lock. A writer whose
    ///    lock file was removed under it keeps the lock taken through its temporary file until
    ///    its move;
    ///  - LockLost (Target, transient) when the file's name led elsewhere than the target just
    ///    locked;
    ///  - EBUSY (Target, transient) while another program holds the target open so that it
    ///    cannot be read (Windows).
    [[nodiscard]] DurableFileError lock();
    bool locked() const;
    void unlock();

    /// The target as it was when the lock was taken, read whole through the file opened then:
    /// the very file replace() replaces (the reader's checks and cap as ReadOutsideFile). Missing
    /// when there was no target; without the lock, System with ENOLCK.
    OutsideFile read(std::size_t maxBytes) const;

    /// Replaces the target read under the lock with `bytes`: writes them into a temporary file
    /// beside the target that takes what the system keeps of the target, puts it on the disk and
    /// moves it over the target. A size limit fails the write (EFBIG) like a full disk, and does
    /// not end the game. Fails, with the target as it was and no temporary file left, with:
    ///  - Target: EACCES when the player protected the target (which binds the administrator
    ///    too), or the error of opening it for writing (EISDIR for a folder; a missing target is
    ///    created); later, the error of the move; EBUSY (transient) while another program holds
    ///    the target open so that it cannot be written or replaced (Windows);
    ///  - Folder: the error of creating the temporary file (EEXIST when all its names are taken),
    ///    and EROFS for a read-only file system;
    ///  - TemporaryFile: the error of writing it or putting it on the disk (ENOSPC, EFBIG, EIO),
    ///    or ENOENT when it was removed before its move;
    ///  - LockLost (LockFile, transient) when the lock is not held or, checked after
    ///    `beforeRename` with the temporary file in place, the lock file's name no longer names
    ///    the locked file; LockLost (Target, transient) when, checked before the write and again
    ///    after `beforeRename`, the file's name no longer leads to the target read under the
    ///    lock. The lock is then released, and nothing has been written.
    /// The lock stays held after any other failure, and after success (read() then gives the
    /// new contents).
    [[nodiscard]] DurableFileError replace(std::string_view bytes,
                                           const BeforeRename& beforeRename = {});

    /// At start-up: removes the temporary files that killed writes of this file left, when no
    /// write of it is in progress now (the lock is free). Makes no lock file when there are
    /// none, does nothing where a link would not be followed, and reports nothing.
    void removeLeftoverTemporaries();

private:
    /// What a held lock keeps: the lock and the target as it was opened under it.
    struct Held;

    std::filesystem::path m_file;
    std::filesystem::path m_target;
    std::unique_ptr<Held> m_held;
};

} // namespace zalindo

template <> struct std::is_error_code_enum<zalindo::DurableFileErrc> : std::true_type {};
