#pragma once

// What the durable saving asks of the system. DurableFile.cpp keeps the saving's own logic (the
// lock's start-over loop and its deadline, every wait, the checks before the move, the temporary
// files' names and their clean-up, the errors); DurableFile_unix.cpp and DurableFile_win.cpp do
// each of these once, with each system's means, and say what they found: EBUSY when another
// program holds a file so that the game is kept out for now, which the caller waits for.
// Internal to the durable saving: nothing else includes it.

#include "files/DurableFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace zalindo::durable {

namespace fs = std::filesystem;
using About = DurableFileError::About;
using Clock = DurableFile::Clock;

// The game's helpers, which both systems' files use as well.

/// An errno value as an error code (std::generic_category()).
std::error_code SystemError(int error);
DurableFileError Failure(std::error_code code, About about, fs::path path);
/// The folder `file` is in; "." for a bare name.
fs::path FolderOf(const fs::path& file);

/// What a name named at one moment: nothing, or one file.
struct Named {
    bool exists = false;
    /// A symbolic link (or, on Windows, a junction), not followed.
    bool link = false;
    /// Which file it is: the device and inode, or the volume's serial number and the file index.
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    /// What the system keeps beside: on POSIX the mode (type and permission bits), owner and
    /// group; on Windows the file attributes (owner and group stay 0).
    std::uint32_t attributes = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;

    bool sameFile(const Named& other) const {
        return exists == other.exists &&
               (!exists || (volume == other.volume && index == other.index));
    }
};

/// What is under `path` now, a link not followed; false when that cannot be told (nothing
/// there is told: `exists` false).
bool LookAt(const fs::path& path, Named& named);

/// One step on the way from a file's name to the target: what is under `name`, looked at through
/// one handle, so that a link's owner and text are those of one and the same link however fast
/// someone switches it.
struct LinkStep {
    enum class Kind {
        Missing,     ///< nothing under the name, or its folder is missing
        Unseen,      ///< it cannot be looked at otherwise (a folder that refuses)
        NotLink,     ///< a file, a folder, anything but a link: the chain ends here
        ForeignLink, ///< a link of another user's (neither this user's nor the administrator's)
        Unreadable,  ///< a link whose text cannot be read: `error` says why
        Link,        ///< a link that may be followed, to `next`
    };
    Kind kind = Kind::Unseen;
    fs::path next;
    std::error_code error;
};
LinkStep LookThroughLink(const fs::path& name);
/// The longest chain of links followed to the target, as the system's own limit.
extern const int MaxLinkHops;

/// The target as it was opened under the lock: what read() reads and replace() replaces.
struct OpenedTarget {
    /// What the target's name named.
    Named named;
    /// The target opened for reading, when it exists and could be opened.
    FileHandle contents;
    /// Why it could not be opened, when it exists (EACCES for a file this user may not read,
    /// EISDIR for a folder).
    std::error_code error;
};
/// Opens `path`, the target just worked out under the lock, into `opened`, once. False when it
/// has become a link since, or cannot be looked at: the target is to be worked out again. EBUSY
/// in `opened.error` while another program holds the file open so that it cannot be read
/// (Windows, a program sharing nothing): worth another try.
bool OpenTarget(const fs::path& path, OpenedTarget& opened);

/// The lock file opened, or why not.
struct OpenedLockFile {
    FileHandle file;
    /// Another program holds it in a way that keeps the game out for now: waited on like a lock.
    /// No copy of the game keeps another out so (they share the lock file with each other), so
    /// when the wait is over it is reported as the lock file's, not as another copy's save.
    bool busy = false;
    /// Why it could not be opened (About::LockFile, or About::Folder when it cannot be made).
    DurableFileError failure;
};
/// Opens the lock file `path`, creating it when there is none.
OpenedLockFile OpenLockFile(const fs::path& path);
/// Takes the exclusive lock on the open lock file without waiting: {} when taken,
/// DurableFileErrc::LockedElsewhere while another writer holds it, or the system's error.
std::error_code TryLock(const FileHandle& lock);
/// Whether the lock file's name still names the file `lock` is held on. A lock file removed or
/// replaced guards nothing: the next writer would lock the new file under the name.
bool StillNamesLockedFile(const FileHandle& lock, const fs::path& path);

/// What became of a temporary file (by its name) that the lock's holder found.
enum class Leftover {
    Removed,      ///< its writer is gone: removed
    BeingWritten, ///< its writer still holds it: a write is in progress (POSIX, where a lock
                  ///< file can be removed under its holder; on Windows it cannot)
    LeftAlone,    ///< not a file of the game's (a folder, a link) or it could not be told
};
Leftover RemoveLeftover(const fs::path& temporary);

/// This process's id, in the temporary files' names.
unsigned long ProcessId();

/// A move needs only the folder's permission, so it would replace a file the player protected:
/// refuses the target `target` when it is protected or this user may not write it, about `file`
/// as the caller named it (or the folder), looking once. EBUSY (Target) while another program
/// holds it open so that it cannot be written (Windows): worth another try.
DurableFileError RefuseProtectedFile(const fs::path& file, const fs::path& target);

/// A temporary file beside the target that removes itself unless it was moved into place. On
/// POSIX it is marked as being written (flock) until then, so that RemoveLeftover leaves it
/// alone even when the lock file was removed under its writer.
class TemporaryFile {
public:
    TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    /// Creates the file under the first free name beside `target`: {} or the system's error
    /// (EEXIST when all its names are taken).
    std::error_code open(const fs::path& target);
    /// Writes all of `bytes` and makes them durable, the file taking what it keeps of `former`
    /// (the target under the lock); {} or the system's error (ENOSPC, EFBIG, EIO).
    std::error_code write(std::string_view bytes, const Named& former);
    const fs::path& path() const { return m_path; }
    /// Whether its name names nothing now: someone removed it.
    bool removed() const;
    /// After the move the name belongs to the target; nothing is left to remove. Tells what was
    /// written as `named` and hands a descriptor for reading it as `contents` (invalid when it
    /// could not be opened); false when what was written cannot be told.
    bool becomeTarget(Named& named, FileHandle& contents);
    /// Closes and removes the file (unless it became the target).
    void discard();

private:
    /// Creates `candidate`: {} or the system's error, EEXIST when the name is taken.
    std::error_code create(const fs::path& candidate);

    /// What the system holds open for it.
    struct Held;
    std::unique_ptr<Held> m_held;
    fs::path m_path;
};

/// Moves `temporary` over `target` durably, once: {} or the system's error. `heldElsewhere`
/// tells whether another program holding the target open may be what stood in the way (Windows
/// replaces no file that is open, not even the game's own: the caller lets go of its own first),
/// so that another try may go through.
std::error_code MoveOver(const fs::path& temporary, const fs::path& target, bool& heldElsewhere);
/// Makes the move itself durable where the move alone does not.
void SyncFolder(const fs::path& target);

} // namespace zalindo::durable
