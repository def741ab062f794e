#include "highscore/ScoreFiles.h"

#include "highscore/Codepage.h"
#include "platform/AppError.h"
#include "platform/OutsideFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zalindo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view TemporarySuffix = ".tmp";
// How many names SaveTable tries for its temporary file before it gives up.
constexpr int TemporaryNameAttempts = 100;
// The lock file's mode whatever the umask: other players' copies sharing the folder need to
// open it, for reading at least.
constexpr mode_t LockFileMode = 0644;
// How often a save that waits for another copy's lock looks again.
constexpr std::chrono::milliseconds LockRetryInterval{10};

const std::string UnreadableAtStartUp = "The list could not be read at start-up";
const std::string LockedElsewhere = "The list is being saved by another copy of the game";

/// The system's text for an error, without the trailing blanks, line breaks and full stops
/// some systems add (the error box appends its own full stop).
std::string SystemText(int error) {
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

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

/// 64-bit FNV-1a: enough to tell whether a list file's bytes changed.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

FileStamp StampOf(std::string_view bytes) {
    return FileStamp{true, bytes.size(), Checksum(bytes)};
}

/// Why a list file could not be read, in the words the error box shows.
std::string ReadFailureText(const OutsideFile& read, const fs::path& file) {
    switch (read.error) {
    case OutsideFileError::DanglingLink: {
        std::error_code error;
        const fs::path target = fs::read_symlink(file, error);
        return "The symbolic link points to \"" + ShownUtf8(target.native()) +
               "\", which does not exist";
    }
    case OutsideFileError::NotRegular:
        return read.systemError != 0 ? SystemText(read.systemError) : "Not a regular file";
    case OutsideFileError::TooLarge:
        return SystemText(EFBIG);
    case OutsideFileError::Missing:
    case OutsideFileError::System:
    case OutsideFileError::None:
        break;
    }
    return SystemText(read.systemError);
}

/// The file a save replaces: the list's own file, or the file its symbolic link points to,
/// so that a list kept elsewhere through a link stays there.
fs::path SaveTarget(const fs::path& file) {
    std::error_code error;
    if (fs::is_symlink(file, error)) {
        auto resolved = fs::weakly_canonical(file, error);
        if (!error) {
            return resolved;
        }
    }
    return file;
}

bool IsDanglingLink(const fs::path& file) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(file, error)) && !fs::exists(file, error);
}

std::string TemporaryPrefix(const fs::path& target) {
    // Built step by step: g++ 12 at -O3 wrongly warns (-Wrestrict) on "." + string.
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += '.';
    return prefix;
}

/// Whether `name` is one a save gives its temporary file: the prefix, then the process id and
/// the attempt as SaveTable writes them ("<pid>.<n>"), then ".tmp". Any other name beside the
/// list is not the game's, however alike it looks.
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

/// Removes the temporary files of `target`'s saves whose writer is gone, and tells whether a
/// save is writing one now. The caller holds the list's lock, under which every save writes
/// its temporary file; each writer also locks its own temporary file until its rename, so one
/// that is still locked is left alone whatever happened to the list's lock file.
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

/// Why the lock could not be taken: the system's error, and whether the fault lies with
/// something under the lock file's name (which the message then names, as the player has to
/// remove it) rather than with the folder or the list.
struct LockFailure {
    int error = 0;
    bool atLockFile = false;
};

/// Opens the list's lock file, creating it when there is none. Returns -1 and fills `failure`
/// when it cannot be opened or is not a regular file.
int OpenLockFile(const fs::path& path, LockFailure& failure) {
    constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    for (;;) {
        const int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | Flags, LockFileMode);
        if (created >= 0) {
            ::fchmod(created, LockFileMode);
            return created;
        }
        if (errno != EEXIST) {
            failure = {errno, false}; // the folder refuses it (or is not there)
            return -1;
        }
        int fd = ::open(path.c_str(), O_RDWR | Flags);
        if (fd < 0 && errno == EACCES) {
            // Made by another user's copy of the game: a lock needs no write access.
            fd = ::open(path.c_str(), O_RDONLY | Flags);
        }
        if (fd < 0) {
            if (errno == ENOENT) {
                continue; // removed since the attempt to create it
            }
            failure = {errno, true};
            return -1;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            failure = {S_ISDIR(info.st_mode) ? EISDIR : 0, true};
            ::close(fd);
            return -1;
        }
        if (info.st_uid == ::geteuid() && (info.st_mode & 0444) != 0444) {
            // Made before lock files were made readable to all: let the others in from now on.
            ::fchmod(fd, (info.st_mode & 07777) | 0444);
        }
        return fd;
    }
}

/// Whether the lock file's name still names the file `lock` is held on. A lock file removed
/// or replaced guards nothing: the next copy would lock the new file under the name.
bool StillNamesLockedFile(const FileDescriptor& lock, const fs::path& path) {
    struct stat locked {};
    struct stat current {};
    return ::fstat(lock.get(), &locked) == 0 && ::lstat(path.c_str(), &current) == 0 &&
           locked.st_dev == current.st_dev && locked.st_ino == current.st_ino;
}

/// Takes the list's lock, waiting until `deadline` for another copy to release it. Returns the
/// held lock, or why it was not taken (EWOULDBLOCK when another copy kept saving the list).
/// Taken, it is the lock on the file the lock file's name names, no other copy is writing the
/// list, and what killed saves left behind is removed.
std::optional<LockFailure> TakeLock(const fs::path& target,
                                    std::chrono::steady_clock::time_point deadline,
                                    FileDescriptor& held) {
    const fs::path path = LockFileFor(target);
    for (;;) {
        LockFailure failure;
        FileDescriptor fd(OpenLockFile(path, failure));
        if (!fd.valid()) {
            return failure;
        }
        int result = 0;
        while ((result = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (result != 0 && errno != EWOULDBLOCK) {
            return LockFailure{errno, false};
        }
        // A save whose lock file was removed under it may still be writing, under a lock no
        // longer at the name; its temporary file, locked until its rename, tells.
        if (result == 0 && StillNamesLockedFile(fd, path) && !RemoveStaleTemporaries(target)) {
            held = std::move(fd);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return LockFailure{EWOULDBLOCK, false};
        }
        fd.close();
        std::this_thread::sleep_for(LockRetryInterval);
    }
}

/// The reason shown for a lock file that cannot be used.
std::string LockFileReason(int error) {
    if (error == ELOOP) {
        return "Is a symbolic link"; // refused by O_NOFOLLOW
    }
    return error == 0 ? "Not a regular file" : SystemText(error);
}

FileDescriptor LockList(const fs::path& target, const fs::path& shownFile,
                        std::chrono::steady_clock::time_point deadline) {
    FileDescriptor held;
    const std::optional<LockFailure> failure = TakeLock(target, deadline, held);
    if (!failure) {
        return held;
    }
    if (failure->atLockFile) {
        throw AppError(CannotCreate(LockFileFor(target), LockFileReason(failure->error)));
    }
    if (failure->error == EWOULDBLOCK) {
        throw AppError(CannotCreate(shownFile, LockedElsewhere));
    }
    throw AppError(CannotCreate(shownFile, SystemText(failure->error)));
}

/// At start-up: removes what killed saves left, when no other copy is saving this list now.
void RemoveStaleTemporariesIfFree(const fs::path& file) {
    const fs::path target = SaveTarget(file);
    if (!HasTemporaries(target)) {
        return; // nothing to do, and no lock file is made for nothing
    }
    FileDescriptor lock;
    TakeLock(target, std::chrono::steady_clock::now(), lock); // which removes them
}

/// A temporary file beside the target that removes itself unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const fs::path& shownFile) {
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
                return;
            }
            if (errno != EEXIST) {
                throw AppError(CannotCreate(shownFile, SystemText(errno)));
            }
        }
        throw AppError(CannotCreate(shownFile, SystemText(EEXIST)));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        m_fd.close();
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
        m_writing.close();
    }

    int fd() const { return m_fd.get(); }
    const fs::path& path() const { return m_path; }
    bool close() { return m_fd.close(); }
    /// After the rename the name belongs to the list's file; nothing is left to remove.
    void release() { m_path.clear(); }

private:
    FileDescriptor m_fd;
    FileDescriptor m_writing;
    fs::path m_path;
};

/// A write past a file-size limit (RLIMIT_FSIZE: a quota or "ulimit -f") raises SIGXFSZ, which
/// would end the game. While a list is saved the signal is blocked on this thread, so the write
/// fails with EFBIG like a full disk, and one the save raised is taken off before it is let
/// through again.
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

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Makes the rename itself durable. The new list is already in place when this runs, so a
/// folder that cannot be synced (some file systems refuse) is not reported as a failed save.
void SyncFolder(const fs::path& target) {
    FileDescriptor fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

/// The rename needs only the folder's permission, so it would replace a file the player
/// protected. Refuse when the file has no write permission for anyone (which binds root too,
/// who may open any file for writing) and when this user may not open it for writing (its
/// permission bits, an access list, the immutable or append-only attribute).
void RefuseProtectedFile(const fs::path& target, const fs::path& shownFile) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        throw AppError(CannotCreate(shownFile, SystemText(EACCES)));
    }
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid() && errno != ENOENT) {
        throw AppError(CannotCreate(shownFile, SystemText(errno)));
    }
}

/// Writes the list's bytes over `target` under `lock`, the list's lock. Returns false, having
/// written nothing, when the lock file was removed or replaced meanwhile: another copy may be
/// saving the list under a new lock file, and the save has to start over.
bool WriteTable(HighScoreTable& table, const fs::path& target, const FileDescriptor& lock,
                const SaveOptions& options) {
    const std::string bytes = SerializeTable(table.entries);
    if (bytes.size() > MaxTableFileBytes) {
        throw AppError(CannotCreate(table.file, SystemText(EFBIG)));
    }
    RefuseProtectedFile(target, table.file);

    const FileSizeSignalBlock signalBlock;
    TemporaryFile temporary(target, table.file);
    // Keep the permissions the list's file had; a new file gets the usual 0666 less umask.
    struct stat former {};
    if (::stat(target.c_str(), &former) == 0 && S_ISREG(former.st_mode)) {
        ::fchmod(temporary.fd(), former.st_mode & 07777);
    }
    if (!WriteAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 || !temporary.close()) {
        throw AppError("Stream write error");
    }
    if (options.beforeRename) {
        options.beforeRename(temporary.path());
    }
    // Checked with the temporary file in place and locked: a copy that takes a new lock file
    // after this check finds it and waits until the rename is done (see TakeLock).
    if (!StillNamesLockedFile(lock, LockFileFor(target))) {
        return false;
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        throw AppError(CannotCreate(table.file, SystemText(errno)));
    }
    temporary.release();
    SyncFolder(target);
    table.onDisk = StampOf(bytes);
    table.pending.clear();
    return true;
}

/// Under the list's lock: looks at the file as it is now and, with `readBack`, when another
/// copy of the game has written it since this copy last read or wrote it, reads that list in
/// and enters this copy's unsaved results into it. Throws when the file cannot be read, since
/// what it holds could then not be kept.
void CatchUp(HighScoreTable& table, bool readBack) {
    const OutsideFile now = ReadOutsideFile(table.file.string(), MaxTableFileBytes);
    if (now.error == OutsideFileError::Missing) {
        return; // nothing stored to lose: the list is written as this copy holds it
    }
    if (!now.ok()) {
        throw AppError(CannotCreate(table.file, ReadFailureText(now, table.file)));
    }
    const FileStamp stamp = StampOf(now.bytes);
    if (!readBack || !table.onDisk || *table.onDisk == stamp) {
        return;
    }
    ScoreList stored = ParseTable(now.bytes);
    if (SavedSize(stored) > MaxTableFileBytes) {
        throw AppError(CannotCreate(table.file, SystemText(EFBIG)));
    }
    SortTable(stored);
    std::vector<PendingResult> stillPending;
    for (const PendingResult& result : table.pending) {
        if (EnterScore(stored, result.score, result.playerName)) {
            stillPending.push_back(result);
        }
    }
    table.entries = std::move(stored);
    table.pending = std::move(stillPending);
    table.onDisk = stamp;
}

/// Takes the lock, catches up with the file, applies `change` to the list and saves it when
/// `change` returns true or earlier results still wait to be saved; returns what `change`
/// returned. When the lock or the look at the file fails, the change still applies to the list
/// in memory (a result is kept there for a later save) and the failure is thrown if the change
/// was to be written.
template <typename Change>
bool UpdateTable(HighScoreTable& table, const SaveOptions& options, bool readBack,
                 Change&& change) {
    if (!table.writable) {
        throw AppError(CannotCreate(table.file, UnreadableAtStartUp));
    }
    const auto deadline = std::chrono::steady_clock::now() + options.lockWait;
    const HighScoreTable before = table;
    for (;;) {
        const fs::path target = SaveTarget(table.file);
        FileDescriptor lock;
        std::optional<AppError> blocked;
        try {
            if (IsDanglingLink(table.file)) {
                // Never create the target of a link to nothing: it may be a list on a drive
                // that is not there now.
                OutsideFile dangling;
                dangling.error = OutsideFileError::DanglingLink;
                throw AppError(CannotCreate(table.file, ReadFailureText(dangling, table.file)));
            }
            lock = LockList(target, table.file, deadline);
            CatchUp(table, readBack);
        } catch (const AppError& error) {
            blocked = error;
        }
        const bool changed = change(table);
        if (blocked) {
            if (changed) {
                throw *blocked;
            }
            return false;
        }
        if ((!changed && table.pending.empty()) || WriteTable(table, target, lock, options)) {
            return changed;
        }
        // The lock was lost before anything was written: again, from the list as it was.
        table = before;
    }
}

} // namespace

std::string SerializeTable(const ScoreList& list) {
    std::string bytes;
    bytes.reserve(SavedSize(list));
    for (const std::string& line : list) {
        bytes += line;
        bytes += LineEnd;
    }
    return bytes;
}

std::size_t SavedSize(const ScoreList& list) {
    std::size_t size = 0;
    for (const std::string& line : list) {
        size += line.size() + LineEnd.size();
    }
    return size;
}

ScoreList ParseTable(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    ScoreList list;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            list.emplace_back(bytes.substr(start));
            break;
        }
        list.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    return list;
}

std::string DisplayPath(const fs::path& file) {
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    return ShownUtf8(error ? file.native() : full.lexically_normal().native());
}

fs::path LockFileFor(const fs::path& listFile) {
    const fs::path target = SaveTarget(listFile);
    std::string name = ".";
    name += target.filename().string();
    name += ".lock";
    return FolderOf(target) / name;
}

void SaveTable(HighScoreTable& table, const SaveOptions& options) {
    UpdateTable(table, options, false, [](HighScoreTable&) { return true; });
}

void LoadTables(HighScoreTables& tables, const fs::path& dir, const std::vector<fs::path>& files,
                const std::function<void(const std::string& message)>& onError) {
    tables.assign(files.size(), HighScoreTable{});
    for (std::size_t i = 0; i < tables.size(); ++i) {
        HighScoreTable& table = tables[i];
        table.file = dir / files[i];
        OutsideFile read = ReadOutsideFile(table.file.string(), MaxTableFileBytes);
        if (read.ok()) {
            ScoreList list = ParseTable(read.bytes);
            // A list the game could not write back within the limit is refused as too large
            // now, rather than saved into a file it would refuse at the next start.
            if (SavedSize(list) > MaxTableFileBytes) {
                read.error = OutsideFileError::TooLarge;
            } else {
                table.entries = std::move(list);
                SortTable(table.entries);
                table.onDisk = StampOf(read.bytes);
            }
        } else if (read.error == OutsideFileError::Missing) {
            // A first run: start from the cleared list; its file appears with the first change.
            ClearTable(table.entries);
            table.onDisk = FileStamp{};
        }
        if (!read.ok() && read.error != OutsideFileError::Missing) {
            table.writable = false;
            if (onError) {
                onError(CannotOpen(table.file, ReadFailureText(read, table.file)));
            }
        }
        RemoveStaleTemporariesIfFree(table.file);
    }
}

bool RecordScore(HighScoreTables& tables, int list, std::int32_t score, std::string_view playerName,
                 const SaveOptions& options) {
    if (list < 0 || list >= static_cast<int>(tables.size())) {
        return false;
    }
    HighScoreTable& table = tables[static_cast<std::size_t>(list)];
    if (!table.writable) {
        return false; // an empty list admits nothing
    }
    const std::string storedName = EncodePlayerName(playerName);
    return UpdateTable(table, options, true, [&](HighScoreTable& t) {
        if (!EnterScore(t.entries, score, storedName)) {
            return false;
        }
        t.pending.push_back(PendingResult{storedName, score});
        return true;
    });
}

void DeleteTable(HighScoreTable& table, const SaveOptions& options) {
    UpdateTable(table, options, true, [](HighScoreTable& t) {
        ClearTable(t.entries);
        t.pending.clear();
        return true;
    });
}

} // namespace zalindo
