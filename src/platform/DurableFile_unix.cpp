#include "platform/DurableFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zalindo {

namespace {

namespace fs = std::filesystem;
using About = DurableFileError::About;

constexpr std::string_view TemporarySuffix = ".tmp";
// How many names a write tries for its temporary file before it gives up.
constexpr int TemporaryNameAttempts = 100;
// The lock file's mode whatever the umask: other players' copies sharing the folder need to
// open it, for reading at least.
constexpr mode_t LockFileMode = 0644;
// How often a writer that waits for another one's lock looks again.
constexpr std::chrono::milliseconds LockRetryInterval{10};
// The longest chain of symbolic links followed to the target, as the system's own limit.
constexpr int MaxLinkHops = 40;
// The permission bits a replaced file keeps: never setuid, setgid or sticky.
constexpr mode_t KeptPermissions = 0777;

class DurableFileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "durable file"; }
    std::string message(int value) const override {
        switch (static_cast<DurableFileErrc>(value)) {
        case DurableFileErrc::LockedElsewhere:
            return "Another writer holds the lock";
        case DurableFileErrc::DanglingLink:
            return "The symbolic link points to nothing";
        case DurableFileErrc::NotRegularFile:
            return "Not a regular file";
        case DurableFileErrc::LockLost:
            return "The lock is not held";
        case DurableFileErrc::ForeignLink:
            return "The symbolic link belongs to another user";
        }
        return "Unknown error";
    }
};

std::error_code SystemError(int error) {
    return {error, std::generic_category()};
}

DurableFileError Failure(std::error_code code, About about, fs::path path) {
    return DurableFileError{code, about, std::move(path)};
}

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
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

struct Resolution {
    fs::path target;       ///< the file a write replaces; the file itself after an error
    std::error_code error; ///< DanglingLink, ForeignLink, or the system's error (ELOOP)
};

/// The file a write replaces: `file` itself, or the file its chain of symbolic links leads to,
/// so that a file kept elsewhere through a link stays there. Each link is looked at through a
/// descriptor of its own, so that its owner and its text are those of one and the same link
/// however fast someone switches it. A name that cannot be looked at (missing, in a folder that
/// refuses) is taken as it is: creating the lock file beside it reports why.
Resolution ResolveTarget(const fs::path& file) {
    fs::path current = file;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        FileDescriptor fd(::open(current.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
            if (hop > 0 && (errno == ENOENT || errno == ENOTDIR)) {
                // Its target is never created: it may be a file on a drive that is not there now.
                return {file, DurableFileErrc::DanglingLink};
            }
            return {current, {}};
        }
        if (!S_ISLNK(info.st_mode)) {
            return {current, {}};
        }
        if (!MayFollowLinkOf(info.st_uid)) {
            return {file, DurableFileErrc::ForeignLink};
        }
        std::string text(PATH_MAX, '\0');
        // An empty name reads the link the descriptor holds.
        const ssize_t length = ::readlinkat(fd.get(), "", text.data(), text.size());
        if (length < 0) {
            return {file, SystemError(errno)};
        }
        if (static_cast<std::size_t>(length) >= text.size()) {
            return {file, SystemError(ENAMETOOLONG)};
        }
        text.resize(static_cast<std::size_t>(length));
        current = LinkDestination(current, text);
    }
    return {file, SystemError(ELOOP)};
}

/// What a name named at one moment: nothing, or one file with its owner and mode.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;

    static Identity Of(const struct stat& info) {
        return {true, info.st_dev, info.st_ino, info.st_uid, info.st_gid, info.st_mode};
    }
    bool sameFile(const Identity& other) const {
        return exists == other.exists &&
               (!exists || (device == other.device && inode == other.inode));
    }
};

/// Whether `file` still leads to `target`, and `target` still names the file it named when it
/// was opened under the lock (`identity`): nobody moved, replaced or removed it, made one where
/// there was none, or pointed a link elsewhere.
bool StillLeadsTo(const fs::path& file, const fs::path& target, const Identity& identity) {
    const Resolution now = ResolveTarget(file);
    if (now.error || now.target != target) {
        return false;
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        return errno == ENOENT && !identity.exists;
    }
    return Identity::Of(info).sameFile(identity);
}

std::string TemporaryPrefix(const fs::path& target) {
    // Built step by step: g++ 12 at -O3 wrongly warns (-Wrestrict) on "." + string.
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += '.';
    return prefix;
}

/// Whether `name` is one a write gives its temporary file: the prefix, then the process id and
/// the attempt as TemporaryFile::open writes them ("<pid>.<n>"), then ".tmp". Any other name
/// beside the target is not the game's, however alike it looks.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(TemporarySuffix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    name.remove_suffix(TemporarySuffix.size());
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    // A decimal number as std::to_string writes it: no sign, no leading zero.
    const auto isNumber = [](std::string_view digits, std::size_t maxDigits) {
        return !digits.empty() && digits.size() <= maxDigits &&
               (digits.size() == 1 || digits.front() != '0') &&
               digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view pid = name.substr(0, dot);
    const std::string_view attempt = name.substr(dot + 1);
    return isNumber(pid, 10) && pid != "0" && isNumber(attempt, 2) &&
           std::stoi(std::string(attempt)) < TemporaryNameAttempts;
}

/// Removes the temporary files of `target`'s writes whose writer is gone, and tells whether a
/// write is making one now. The caller holds the lock, under which every writer makes its
/// temporary file; each writer also locks its own temporary file until its rename, so one that
/// is still locked is left alone whatever happened to the lock file.
bool RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    bool inProgress = false;
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (!IsTemporaryName(it->path().filename().native(), prefix)) {
            continue;
        }
        FileDescriptor fd(
            ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            inProgress = inProgress || errno == EWOULDBLOCK;
            continue;
        }
        ::unlink(it->path().c_str());
    }
    return inProgress;
}

bool HasTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (IsTemporaryName(it->path().filename().native(), prefix)) {
            return true;
        }
    }
    return false;
}

/// Opens the lock file, creating it when there is none. Returns an invalid descriptor and fills
/// `failure` when it cannot be opened or is not a regular file.
FileDescriptor OpenLockFile(const fs::path& path, DurableFileError& failure) {
    constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    const auto lockFileFailure = [&failure, &path](std::error_code code) {
        failure = Failure(code, About::LockFile, path);
        return FileDescriptor();
    };
    for (;;) {
        FileDescriptor created(
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | Flags, LockFileMode));
        if (created.valid()) {
            ::fchmod(created.get(), LockFileMode);
            return created;
        }
        if (errno != EEXIST) {
            // The folder refuses it (or is not there).
            failure = Failure(SystemError(errno), About::Folder, FolderOf(path));
            return FileDescriptor();
        }
        FileDescriptor fd(::open(path.c_str(), O_RDWR | Flags));
        if (!fd.valid() && errno == EROFS) {
            // The file system is read-only: nothing can be saved there, whatever the lock file.
            failure = Failure(SystemError(EROFS), About::Folder, FolderOf(path));
            return FileDescriptor();
        }
        if (!fd.valid() && errno == EACCES) {
            // Made by another user's copy of the game: a lock needs no write access.
            fd = FileDescriptor(::open(path.c_str(), O_RDONLY | Flags));
        }
        if (!fd.valid()) {
            if (errno == ENOENT) {
                continue; // removed since the attempt to create it
            }
            return lockFileFailure(SystemError(errno)); // ELOOP: a symbolic link
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) {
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
            ::fchmod(fd.get(), (info.st_mode & 07777) | 0444);
        }
        return fd;
    }
}

/// Whether the lock file's name still names the file `lock` is held on. A lock file removed
/// or replaced guards nothing: the next writer would lock the new file under the name.
bool StillNamesLockedFile(const FileDescriptor& lock, const fs::path& path) {
    struct stat locked {};
    struct stat current {};
    return ::fstat(lock.get(), &locked) == 0 && ::lstat(path.c_str(), &current) == 0 &&
           locked.st_dev == current.st_dev && locked.st_ino == current.st_ino;
}

/// A temporary file beside the target that removes itself unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }

    /// Creates the file under the first free name; returns 0, or the system's error.
    int open(const fs::path& target) {
        const fs::path folder = FolderOf(target);
        std::string stem = TemporaryPrefix(target);
        stem += std::to_string(::getpid());
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            fs::path candidate = folder / (stem + "." + std::to_string(attempt) + ".tmp");
            FileDescriptor fd(::open(candidate.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
            if (fd.valid()) {
                // Marks the file as being written until it is renamed or removed; see
                // RemoveStaleTemporaries. A descriptor of its own, since the written one is
                // closed before the rename.
                m_writing = FileDescriptor(
                    ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
                if (m_writing.valid()) {
                    ::flock(m_writing.get(), LOCK_EX | LOCK_NB);
                }
                m_fd = std::move(fd);
                m_path = std::move(candidate);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    int fd() const { return m_fd.get(); }
    const fs::path& path() const { return m_path; }
    bool close() { return m_fd.close(); }
    /// After the rename the name belongs to the target; nothing is left to remove. Returns a
    /// descriptor open for reading the file, now the target (invalid if it could not be opened).
    FileDescriptor release() {
        m_path.clear();
        if (m_writing.valid()) {
            ::flock(m_writing.get(), LOCK_UN);
        }
        return std::move(m_writing);
    }
    /// Closes and removes the file (unless released).
    void discard() {
        m_fd.close();
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
            m_path.clear();
        }
        m_writing.close();
    }

private:
    FileDescriptor m_fd;
    FileDescriptor m_writing;
    fs::path m_path;
};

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

/// Writes all of `bytes`; returns 0, or the system's error.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

/// Makes the rename itself durable. The new file is already in place when this runs, so a
/// folder that cannot be synced (some file systems refuse) is not reported as a failure.
void SyncFolder(const fs::path& target) {
    FileDescriptor fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

/// The rename needs only the folder's permission, so it would replace a file the player
/// protected. Refuses when the file (`former`, as it was under the lock) has no write permission
/// for anyone (which binds root too, who may open any file for writing) and when this user may
/// not open it for writing (its permission bits, an access list, the immutable or append-only
/// attribute, a read-only file system).
std::error_code RefuseProtectedFile(const fs::path& target, const Identity& former) {
    if (former.exists && S_ISREG(former.mode) &&
        (former.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return SystemError(EACCES);
    }
    const FileDescriptor fd(
        ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    // ELOOP: a link now, which the look before the rename finds.
    if (!fd.valid() && errno != ENOENT && errno != ELOOP) {
        return SystemError(errno);
    }
    return {};
}

/// A game run as root in a player's folder (sudo keeping the home folder) must leave the
/// player's lists the player's: the new file takes the owner and group of the file it replaces,
/// or of its folder when there was none. Other users cannot give a file away, and need not.
void KeepOwnership(int fd, const Identity& former, const fs::path& folder) {
    if (::geteuid() != 0) {
        return;
    }
    Identity owner = former;
    if (!owner.exists) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            return;
        }
        owner = Identity::Of(info);
    }
    if (owner.owner != ::geteuid() || owner.group != ::getegid()) {
        if (::fchown(fd, owner.owner, owner.group) != 0) {
            // A file system without owners refuses; the file is then root's, as before.
        }
    }
}

/// Takes the lock file `path` of `target`, waiting until `deadline` (see DurableFile::lock).
/// `file` is the file as the caller names it, for the message when another writer holds it.
DurableFileError TakeLock(const fs::path& path, const fs::path& target, const fs::path& file,
                          DurableFile::Clock::time_point deadline, FileDescriptor& lock) {
    for (;;) {
        DurableFileError failure;
        FileDescriptor fd = OpenLockFile(path, failure);
        if (!fd.valid()) {
            return failure;
        }
        int result = 0;
        while ((result = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        const int lockError = result == 0 ? 0 : errno;
        if (lockError != 0 && lockError != EWOULDBLOCK) {
            return Failure(SystemError(lockError), About::Folder, FolderOf(path));
        }
        // A writer whose lock file was removed under it may still be writing, under a lock no
        // longer at the name; its temporary file, locked until its rename, tells.
        if (result == 0 && StillNamesLockedFile(fd, path) && !RemoveStaleTemporaries(target)) {
            lock = std::move(fd);
            return {};
        }
        if (DurableFile::Clock::now() >= deadline) {
            return Failure(DurableFileErrc::LockedElsewhere, About::Target, file);
        }
        fd.close();
        std::this_thread::sleep_for(LockRetryInterval);
    }
}

OutsideFile FailedRead(OutsideFileError error, int systemError) {
    OutsideFile result;
    result.error = error;
    result.systemError = systemError;
    return result;
}

} // namespace

const std::error_category& DurableFileCategory() {
    static const DurableFileErrorCategory category;
    return category;
}

std::error_code make_error_code(DurableFileErrc error) {
    return {static_cast<int>(error), DurableFileCategory()};
}

/// The lock and the target as it was opened under it: what read() reads and replace() replaces.
struct DurableFile::Held {
    FileDescriptor lock;
    /// What the target's name named under the lock.
    Identity target;
    /// The target opened for reading, when it exists and could be opened.
    FileDescriptor contents;
    /// Why it could not be opened, when it exists (EACCES for a file this user may not read).
    int contentsError = 0;

    /// Opens `path`, the target just worked out under the lock. False when it has become a
    /// symbolic link since: the target is to be worked out again.
    bool open(const fs::path& path) {
        FileDescriptor fd(
            ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
        struct stat info {};
        if (fd.valid() && ::fstat(fd.get(), &info) == 0) {
            target = Identity::Of(info);
            contents = std::move(fd);
            return true;
        }
        const int error = errno;
        if (error == ELOOP) {
            return false;
        }
        if (::lstat(path.c_str(), &info) != 0) {
            target = Identity{};
            return errno == ENOENT;
        }
        if (S_ISLNK(info.st_mode)) {
            return false;
        }
        target = Identity::Of(info);
        contentsError = error;
        return true;
    }
};

DurableFile::DurableFile(fs::path file)
    : m_file(std::move(file)), m_target(ResolveTarget(m_file).target) {}

DurableFile::~DurableFile() = default;

fs::path DurableFile::lockFile() const {
    std::string name = ".";
    name += m_target.filename().string();
    name += ".lock";
    return FolderOf(m_target) / name;
}

bool DurableFile::locked() const {
    return m_held != nullptr;
}

void DurableFile::unlock() {
    m_held.reset();
}

DurableFileError DurableFile::lock(Clock::time_point deadline) {
    unlock();
    for (;;) {
        const Resolution resolved = ResolveTarget(m_file);
        if (resolved.error) {
            return Failure(resolved.error, About::Target, m_file);
        }
        m_target = resolved.target;
        auto held = std::make_unique<Held>();
        if (DurableFileError failure =
                TakeLock(lockFile(), m_target, m_file, deadline, held->lock)) {
            return failure;
        }
        // Under the lock the name must still lead to the target beside whose lock file this is
        // (a writer that found it elsewhere has locked elsewhere), and the target is opened now,
        // so that what is read under the lock is what is replaced.
        const Resolution again = ResolveTarget(m_file);
        if (!again.error && again.target == m_target && held->open(m_target)) {
            m_held = std::move(held);
            return {};
        }
        held.reset();
        if (Clock::now() >= deadline) {
            return Failure(DurableFileErrc::LockLost, About::Target, m_file);
        }
        std::this_thread::sleep_for(LockRetryInterval);
    }
}

OutsideFile DurableFile::read(std::size_t maxBytes) const {
    if (!m_held) {
        return FailedRead(OutsideFileError::System, ENOLCK);
    }
    if (!m_held->target.exists) {
        return FailedRead(OutsideFileError::Missing, ENOENT);
    }
    if (!m_held->contents.valid()) {
        return FailedRead(OutsideFileError::System, m_held->contentsError);
    }
    return ReadOutsideFile(m_held->contents, maxBytes);
}

DurableFileError DurableFile::replace(std::string_view bytes, const BeforeRename& beforeRename) {
    if (!locked()) {
        return Failure(DurableFileErrc::LockLost, About::LockFile, lockFile());
    }
    const auto targetLost = [this] {
        unlock();
        return Failure(DurableFileErrc::LockLost, About::Target, m_file);
    };
    const Identity former = m_held->target;
    if (!StillLeadsTo(m_file, m_target, former)) {
        return targetLost();
    }
    if (const std::error_code refused = RefuseProtectedFile(m_target, former)) {
        if (refused == std::errc::read_only_file_system) {
            return Failure(refused, About::Folder, FolderOf(m_target));
        }
        return Failure(refused, About::Target, m_file);
    }

    const FileSizeSignalBlock signalBlock;
    TemporaryFile temporary;
    if (const int error = temporary.open(m_target); error != 0) {
        return Failure(SystemError(error), About::Folder, FolderOf(m_target));
    }
    KeepOwnership(temporary.fd(), former, FolderOf(m_target));
    // Keep the permissions the target had; a new file gets the usual 0666 less umask.
    if (former.exists && S_ISREG(former.mode)) {
        ::fchmod(temporary.fd(), former.mode & KeptPermissions);
    }
    int writeError = WriteAll(temporary.fd(), bytes);
    if (writeError == 0 && ::fsync(temporary.fd()) != 0) {
        writeError = errno;
    }
    struct stat written {};
    if (writeError == 0 && ::fstat(temporary.fd(), &written) != 0) {
        writeError = errno;
    }
    if (writeError == 0 && !temporary.close()) {
        writeError = errno;
    }
    if (writeError != 0) {
        return Failure(SystemError(writeError), About::TemporaryFile, temporary.path());
    }
    if (beforeRename) {
        beforeRename(temporary.path());
    }
    // Checked with the temporary file in place and locked: a writer that takes a new lock file
    // after this check finds it and waits until the rename is done (see TakeLock).
    if (!StillNamesLockedFile(m_held->lock, lockFile())) {
        temporary.discard();
        unlock();
        return Failure(DurableFileErrc::LockLost, About::LockFile, lockFile());
    }
    if (!StillLeadsTo(m_file, m_target, former)) {
        temporary.discard();
        return targetLost();
    }
    if (::rename(temporary.path().c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENOENT && ::lstat(temporary.path().c_str(), &info) != 0) {
            // Someone removed the temporary file; the target is still there.
            const fs::path removed = temporary.path();
            temporary.discard();
            return Failure(SystemError(ENOENT), About::TemporaryFile, removed);
        }
        return Failure(SystemError(error), About::Target, m_file);
    }
    m_held->target = Identity::Of(written);
    m_held->contents = temporary.release();
    m_held->contentsError = m_held->contents.valid() ? 0 : EACCES;
    SyncFolder(m_target);
    return {};
}

void DurableFile::removeLeftoverTemporaries() {
    unlock();
    const Resolution resolved = ResolveTarget(m_file);
    if (resolved.error) {
        return;
    }
    m_target = resolved.target;
    if (!HasTemporaries(m_target)) {
        return; // nothing to do, and no lock file is made for nothing
    }
    // Taking the lock removes them; a write in progress keeps them. It is released at once.
    FileDescriptor lock;
    static_cast<void>(TakeLock(lockFile(), m_target, m_file, Clock::now(), lock));
}

} // namespace zalindo
