#pragma once

// Replacing a file whole, durably, and safely between copies of the game that share its folder:
// the high-score lists are saved this way, so that a crash, a full disk, a file-size limit or
// another copy saving at the same moment never leaves a list damaged or half written.
//
// This layer returns errors and leaves the messages to its callers, which name the files as the
// player knows them.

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
                       ///< or the temporary file was removed before its rename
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
/// under the lock and opened there, read() reads that very file, and replace() renames over it
/// only while the file's name still leads to it (otherwise LockLost: start over).
///
/// When the file is a symbolic link of this user's or of the administrator's, the file it points
/// to is the target, the one replaced; the link stays. A link of another user's is never
/// followed (ForeignLink). The lock file and the temporary files live beside the target:
///  - the lock file is ".<target's name>.lock". It is created with mode 0644 whatever the umask
///    (other users' copies sharing the folder must be able to open it), a lock file of this user
///    that others cannot read is made readable, and it is never removed.
///  - a temporary file is ".<target's name>.<process id>.<n>.tmp", n from 0 to 99, both numbers
///    as decimals without sign or leading zero. Only files of exactly this form are taken for
///    temporaries that a killed save left behind; each writer keeps its temporary file locked
///    (flock) until its rename, so one whose writer is alive is never removed.
///
/// A replaced file keeps the permission bits of the file it replaces, without setuid, setgid
/// and sticky bits. Written by the administrator, it also keeps the owner and group of the file
/// it replaces, and a new file takes the owner and group of its folder: a game run once with
/// administrator rights in a player's folder leaves the player's files the player's.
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
    /// target and opens the target for read(); when the name led elsewhere meanwhile it starts
    /// over. Tries once. Held, it is an exclusive lock on the
    /// file that the lock file's name names, no other writer is between its temporary file and
    /// its rename, and the temporary files of killed writes have been removed. Releases a lock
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
    ///    its rename;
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

    /// Replaces the target read under the lock with `bytes`: writes a temporary file beside the
    /// target with the target's permission bits less setuid, setgid and sticky (a new file gets
    /// 0666 less the umask) and, for the administrator, the target's owner and group (a new
    /// file: its folder's), fsyncs it, renames it over the target and fsyncs the folder (a
    /// folder that cannot be synced is not a failure: the new file is in place by then). While
    /// it writes, SIGXFSZ is blocked on the calling thread, so a file-size limit fails the write
    /// with EFBIG rather than ending the game; a signal raised meanwhile is taken off before the
    /// mask is restored. Fails, with the target as it was and no temporary file left, with:
    ///  - Target: EACCES when the target has no write permission for anyone (which binds root
    ///    too), or the error of opening it for writing (permissions, an access list, the
    ///    immutable or append-only attribute, EISDIR for a folder); a missing target is created;
    ///    later, the error of the rename; EBUSY (transient) while another program holds the
    ///    target open so that it cannot be written or replaced (Windows);
    ///  - Folder: the error of creating the temporary file (EEXIST when all its names are taken),
    ///    and EROFS for a read-only file system;
    ///  - TemporaryFile: the error of writing, fsyncing or closing it (ENOSPC, EFBIG, EIO), or
    ///    ENOENT when it was removed before its rename;
    ///  - LockLost (LockFile) when the lock is not held or, checked after `beforeRename` with the
    ///    temporary file in place, the lock file's name no longer names the locked file;
    ///    LockLost (Target) when, checked before the write and again after `beforeRename`, the
    ///    file's name no longer leads to the target read under the lock. The lock is then
    ///    released, and nothing has been written.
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
