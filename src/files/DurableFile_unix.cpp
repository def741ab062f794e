#include "files/DurableFileSystem.h"

#include "files/Descriptor_unix.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// How POSIX keeps the promises of DurableFile.h:
//  - whole or not at all: the new contents go to a temporary file beside the target, are fsynced
//    and renamed over it (rename() is atomic), and the folder is fsynced after. A file-size limit
//    (a quota, "ulimit -f") would end the game with SIGXFSZ: the signal is blocked while a file
//    is written, so the write fails with EFBIG as on a full disk (FileSizeSignalBlock);
//  - taking turns: flock() on the lock file, which the kernel lets go with the descriptors of a
//    copy that ends. The lock file is made readable by all whatever the umask, so that other
//    users' copies sharing the folder can open it (LockFileMode). Anyone who may write in the
//    folder can remove it, so each writer also flock()s its temporary file until the rename: a
//    writer that takes a new lock file finds that one still being written (RemoveLeftover);
//  - exactly the file read: a file is its device and inode; links are looked at through O_PATH
//    descriptors, so that a link's owner and text are those of one and the same link;
//  - links: only this user's and root's are followed (MayFollowLinkOf);
//  - protected files: a file with no write permission for anyone is refused, which binds root
//    too, and so is one this user may not open for writing (RefuseProtectedFile). A replaced
//    file keeps the permission bits of the one it replaces, never setuid, setgid or sticky
//    (KeptPermissions), a new one gets 0666 less the umask; written by root, it keeps the owner
//    and group of the file it replaces, a new one its folder's (KeepOwnership).

namespace zalindo::durable {

namespace {

using posix::Descriptor;

// The lock file's mode whatever the umask: other players' copies sharing the folder need to
// open it, for reading at least.
constexpr mode_t LockFileMode = 0644;
// The permission bits a replaced file keeps: never setuid, setgid or sticky.
constexpr mode_t KeptPermissions = 0777;

Named NamedOf(const struct stat& info) {
    Named named;
    named.exists = true;
    named.link = S_ISLNK(info.st_mode);
    named.volume = info.st_dev;
    named.index = info.st_ino;
    named.attributes = info.st_mode;
    named.owner = info.st_uid;
    named.group = info.st_gid;
    return named;
}

/// Whether a symbolic link of `owner` may be followed: only this user's and the
/// administrator's. Another user who may write in the folder could point a link of theirs at
/// any file this user may write, and a game run as root would rewrite it.
bool MayFollowLinkOf(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

/// Where a link at `link` whose text is `text` leads: a relative text is taken from the link's
/// folder, as the system takes it.
fs::path LinkDestination(const fs::path& link, const fs::path& text) {
    if (text.is_absolute() || !link.has_parent_path()) {
        return text;
    }
    return link.parent_path() / text;
}

/// A write past a file-size limit (RLIMIT_FSIZE: a quota or "ulimit -f") raises SIGXFSZ, which
/// would end the game. While a file is replaced the signal is blocked on this thread, so the
/// write fails with EFBIG like a full disk, and one the write raised is taken off before it is
/// let through again.
class FileSizeSignalBlock {
public:
    FileSizeSignalBlock() {
        sigemptyset(&m_signal);
        sigaddset(&m_signal, SIGXFSZ);
        m_blocked = ::pthread_sigmask(SIG_BLOCK, &m_signal, &m_former) == 0;
    }
    FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
    FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;
    ~FileSizeSignalBlock() {
        if (!m_blocked) {
            return;
        }
        const timespec noWait{0, 0};
        for (;;) {
            const int taken = ::sigtimedwait(&m_signal, nullptr, &noWait);
            if (taken < 0 && errno != EINTR) {
                break; // nothing pending
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &m_former, nullptr);
    }

private:
    sigset_t m_signal{};
    sigset_t m_former{};
    bool m_blocked = false;
};

/// Writes all of `bytes`; returns {} or the system's error.
std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return SystemError(errno);
        }
        if (written == 0) {
            return SystemError(EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

/// A game run as root in a player's folder (sudo keeping the home folder) must leave the
/// player's lists the player's: the new file takes the owner and group of the file it replaces,
/// or of its folder when there was none. Other users cannot give a file away, and need not.
void KeepOwnership(int fd, const Named& former, const fs::path& folder) {
    if (::geteuid() != 0) {
        return;
    }
    Named owner = former;
    if (!owner.exists) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            return;
        }
        owner = NamedOf(info);
    }
    if (owner.owner != ::geteuid() || owner.group != ::getegid()) {
        if (::fchown(fd, owner.owner, owner.group) != 0) {
            // A file system without owners refuses; the file is then root's, as before.
        }
    }
}

} // namespace

const int MaxLinkHops = 40;

bool LookAt(const fs::path& path, Named& named) {
    named = Named{};
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    named = NamedOf(info);
    return true;
}

LinkStep LookThroughLink(const fs::path& name) {
    LinkStep step;
    FileHandle fd(::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(Descriptor(fd), &info) != 0) {
        step.kind =
            errno == ENOENT || errno == ENOTDIR ? LinkStep::Kind::Missing : LinkStep::Kind::Unseen;
        return step;
    }
    if (!S_ISLNK(info.st_mode)) {
        step.kind = LinkStep::Kind::NotLink;
        return step;
    }
    if (!MayFollowLinkOf(info.st_uid)) {
        step.kind = LinkStep::Kind::ForeignLink;
        return step;
    }
    std::string text(PATH_MAX, '\0');
    // An empty name reads the link the descriptor holds.
    const ssize_t length = ::readlinkat(Descriptor(fd), "", text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
        step.kind = LinkStep::Kind::Unreadable;
        step.error = SystemError(length < 0 ? errno : ENAMETOOLONG);
        return step;
    }
    text.resize(static_cast<std::size_t>(length));
    step.kind = LinkStep::Kind::Link;
    step.next = LinkDestination(name, text);
    return step;
}

bool OpenTarget(const fs::path& path, OpenedTarget& opened) {
    opened.contents = FileHandle();
    opened.error.clear();
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat info {};
    if (fd.valid() && ::fstat(Descriptor(fd), &info) == 0) {
        opened.named = NamedOf(info);
        opened.contents = std::move(fd);
        return true;
    }
    const int error = errno;
    if (error == ELOOP) {
        return false;
    }
    if (!LookAt(path, opened.named) || opened.named.link) {
        return false;
    }
    if (opened.named.exists) {
        opened.error = SystemError(error);
    }
    return true;
}

namespace {

/// The lock file opened (not locked yet), created when there is none, or why not.
LockAttempt OpenLockFile(const fs::path& path) {
    constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    LockAttempt opened;
    const auto lockFileFailure = [&opened, &path](std::error_code code) {
        opened.lock = FileHandle();
        opened.failure = Failure(code, About::LockFile, path);
        return std::move(opened);
    };
    for (;;) {
        FileHandle created(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | Flags, LockFileMode));
        if (created.valid()) {
            ::fchmod(Descriptor(created), LockFileMode);
            opened.lock = std::move(created);
            return opened;
        }
        if (const int error = errno; error != EEXIST) {
            // The folder refuses it (or is not there).
            opened.failure = Failure(SystemError(error), About::Folder, FolderOf(path));
            return opened;
        }
        FileHandle fd(::open(path.c_str(), O_RDWR | Flags));
        if (!fd.valid() && errno == EROFS) {
            // The file system is read-only: nothing can be saved there, whatever the lock file.
            opened.failure = Failure(SystemError(EROFS), About::Folder, FolderOf(path));
            return opened;
        }
        if (!fd.valid() && errno == EACCES) {
            // Made by another user's copy of the game: a lock needs no write access.
            fd = FileHandle(::open(path.c_str(), O_RDONLY | Flags));
        }
        if (!fd.valid()) {
            if (errno == ENOENT) {
                continue; // removed since the attempt to create it
            }
            return lockFileFailure(SystemError(errno)); // ELOOP: a symbolic link
        }
        struct stat info {};
        if (::fstat(Descriptor(fd), &info) != 0) {
            return lockFileFailure(SystemError(errno));
        }
        if (S_ISDIR(info.st_mode)) {
            return lockFileFailure(SystemError(EISDIR));
        }
        if (!S_ISREG(info.st_mode)) {
            return lockFileFailure(DurableFileErrc::NotRegularFile);
        }
        if (info.st_uid == ::geteuid() && (info.st_mode & 0444) != 0444) {
            // Made before lock files were made readable to all: let the others in from now on.
            ::fchmod(Descriptor(fd), (info.st_mode & 07777) | 0444);
        }
        opened.lock = std::move(fd);
        return opened;
    }
}

} // namespace

LockAttempt TryLockFile(const fs::path& path) {
    LockAttempt attempt = OpenLockFile(path);
    if (!attempt.lock.valid()) {
        return attempt;
    }
    int result = 0;
    while ((result = ::flock(Descriptor(attempt.lock), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        return attempt;
    }
    const int error = errno;
    attempt.lock = FileHandle();
    if (error != EWOULDBLOCK) {
        // The file system refuses locks.
        attempt.failure = Failure(SystemError(error), About::Folder, FolderOf(path));
    }
    return attempt;
}

bool StillNamesLockedFile(const FileHandle& lock, const fs::path& path) {
    struct stat locked {};
    struct stat current {};
    return ::fstat(Descriptor(lock), &locked) == 0 && ::lstat(path.c_str(), &current) == 0 &&
           locked.st_dev == current.st_dev && locked.st_ino == current.st_ino;
}

Leftover RemoveLeftover(const fs::path& temporary) {
    FileHandle fd(
        ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(Descriptor(fd), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Leftover::LeftAlone;
    }
    if (::flock(Descriptor(fd), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? Leftover::BeingWritten : Leftover::LeftAlone;
    }
    ::unlink(temporary.c_str());
    return Leftover::Removed;
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

/// Refuses when the file has no write permission for anyone (which binds root too, who may open
/// any file for writing) and when this user may not open it for writing (its permission bits,
/// an access list, the immutable or append-only attribute, a read-only file system).
DurableFileError RefuseProtectedFile(const fs::path& file, const fs::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return Failure(SystemError(EACCES), About::Target, file);
    }
    const FileHandle fd(
        ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    // ELOOP: a link now, which the look before the rename finds.
    const int error = fd.valid() ? 0 : errno;
    if (error == 0 || error == ENOENT || error == ELOOP) {
        return {};
    }
    if (error == EROFS) {
        return Failure(SystemError(EROFS), About::Folder, FolderOf(target));
    }
    return Failure(SystemError(error), About::Target, file);
}

/// The file being written, and a descriptor of its own, locked (flock) until the rename: it
/// marks the file as being written (see RemoveLeftover), and after the rename it reads the new
/// target. SIGXFSZ stays blocked while the file lives, through its rename and clean-up.
struct TemporaryFile::Held {
    FileSizeSignalBlock signalBlock;
    FileHandle reading;
    /// What was written, as fstat told it before the close.
    struct stat written {};
};

TemporaryFile::TemporaryFile(fs::path path, std::unique_ptr<Held> held)
    : m_path(std::move(path)), m_held(std::move(held)) {}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept = default;

TemporaryFile::~TemporaryFile() {
    if (!m_held) {
        return;
    }
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
    }
    m_held->reading.close();
}

WrittenFile WriteTemporaryFile(const fs::path& name, std::string_view bytes, const Named& former) {
    auto held = std::make_unique<TemporaryFile::Held>();
    FileHandle file(
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!file.valid()) {
        const std::error_code error = SystemError(errno);
        return {std::nullopt, Failure(error, About::Folder, FolderOf(name))};
    }
    // A descriptor of its own, since the written one is closed before the rename.
    held->reading = FileHandle(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    if (held->reading.valid()) {
        ::flock(Descriptor(held->reading), LOCK_EX | LOCK_NB);
    }
    WrittenFile written{TemporaryFile(name, std::move(held)), {}};
    TemporaryFile::Held& kept = *written.file->m_held;
    const int fd = Descriptor(file);
    KeepOwnership(fd, former, FolderOf(name));
    // Keep the permissions the target had; a new file gets the usual 0666 less umask.
    if (former.exists && S_ISREG(former.attributes)) {
        ::fchmod(fd, former.attributes & KeptPermissions);
    }
    std::error_code error = WriteAll(fd, bytes);
    if (!error && ::fsync(fd) != 0) {
        error = SystemError(errno);
    }
    if (!error && ::fstat(fd, &kept.written) != 0) {
        error = SystemError(errno);
    }
    if (!error && !file.close()) {
        error = SystemError(errno);
    }
    if (error) {
        file.close();
        written.file.reset();
        written.failure = Failure(error, About::TemporaryFile, name);
    }
    return written;
}

/// The new file is already in place when the folder is synced, so a folder that cannot be
/// synced (some file systems refuse) is not reported as a failure. Another program's open file
/// never stands in the way of a rename here.
Moved TemporaryFile::moveOver(const fs::path& target) {
    Moved moved;
    if (::rename(m_path.c_str(), target.c_str()) != 0) {
        moved.error = SystemError(errno);
        return moved;
    }
    m_path.clear();
    if (m_held->reading.valid()) {
        ::flock(Descriptor(m_held->reading), LOCK_UN);
    }
    moved.written = true;
    moved.named = NamedOf(m_held->written);
    moved.contents = std::move(m_held->reading);
    FileHandle folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        ::fsync(Descriptor(folder));
    }
    return moved;
}

} // namespace zalindo::durable
