#pragma once

// What the durable saving asks of the system. DurableFile.cpp keeps the saving's own logic (the
// target and its lock, the checks before the move, the temporary files' names and their
// clean-up, the errors); DurableFile_unix.cpp and DurableFile_win.cpp do each of these once, with
// each system's means, and say what they found: EBUSY when another program holds a file so that
// the game is kept out for now, which may pass (the save decides whether to wait). Internal to
// the durable saving: nothing else includes it.

#include "files/DurableFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace zalindo::durable {

namespace fs = std::filesystem;
using About = DurableFileError::About;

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
/// (Windows, a program sharing nothing): it may pass.
bool OpenTarget(const fs::path& path, OpenedTarget& opened);

/// The lock file opened and its lock tried once.
struct LockAttempt {
    /// The lock file, holding the exclusive lock; invalid when the lock was not taken.
    FileHandle lock;
    /// Not taken because another program holds the lock file in a way that keeps the game out
    /// for now (not busy and no failure: another writer holds the lock). It may pass like a
    /// lock; no copy of the game keeps another out so (they share the lock file with each
    /// other), so it is reported as the lock file's, not as another copy's save.
    bool busy = false;
    /// Why it could not be opened (About::LockFile, or About::Folder when it cannot be made) or
    /// locked (About::Folder: the file system refuses locks).
    DurableFileError failure;
};
/// Opens the lock file `path`, creating it when there is none, and takes its exclusive lock
/// without waiting.
LockAttempt TryLockFile(const fs::path& path);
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
/// holds it open so that it cannot be written (Windows): it may pass.
DurableFileError RefuseProtectedFile(const fs::path& file, const fs::path& target);

/// What a move of the written file over the target found.
struct Moved {
    /// {} once the file is in place (and the folder synced, where a move alone is not durable),
    /// or the system's error.
    std::error_code error;
    /// Whether another program holding the target open may be what stood in the way (Windows
    /// replaces no file that is open, not even the game's own: the caller lets go of its own
    /// first), so that it may pass.
    bool heldElsewhere = false;
    /// After the move: the new target as it was written, open for reading, when that can be
    /// told (the caller opens the target again otherwise).
    bool written = false;
    Named named;
    FileHandle contents;
};

struct WrittenFile;

/// A file written whole beside the target, that removes itself unless it was moved into place.
/// On POSIX it is marked as being written (flock) until then, so that RemoveLeftover leaves it
/// alone even when the lock file was removed under its writer.
class TemporaryFile {
public:
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    const fs::path& path() const { return m_path; }
    /// Moves it over `target` durably, once. Once moved, nothing is left to remove.
    Moved moveOver(const fs::path& target);

private:
    /// What the system holds open for it.
    struct Held;
    TemporaryFile(fs::path path, std::unique_ptr<Held> held);
    friend WrittenFile WriteTemporaryFile(const fs::path& name, std::string_view bytes,
                                          const Named& former);

    fs::path m_path;
    std::unique_ptr<Held> m_held;
};

/// A temporary file written, or why not.
struct WrittenFile {
    std::optional<TemporaryFile> file;
    DurableFileError failure;
};
/// Creates the file `name` (a fresh one: Folder EEXIST when the name is taken) and writes all of
/// `bytes` into it durably, the file taking what it keeps of `former` (the target under the
/// lock). Fails with Folder and the error of creating it, or TemporaryFile and the error of
/// writing it (ENOSPC, EFBIG, EIO), the file already removed.
WrittenFile WriteTemporaryFile(const fs::path& name, std::string_view bytes, const Named& former);

} // namespace zalindo::durable
