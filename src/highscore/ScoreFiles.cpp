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

int OpenLockFile(const fs::path& path) {
    constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | Flags, 0666);
    if (fd >= 0 || errno != EACCES) {
        return fd;
    }
    // Made by another user's copy of the game: a lock needs no write access.
    const int readOnly = ::open(path.c_str(), O_RDONLY | Flags);
    if (readOnly < 0 && errno == ENOENT) {
        errno = EACCES; // there is none, and this user may not make one
    }
    return readOnly;
}

/// Takes the list's lock, waiting up to `wait` for another copy to release it. Returns 0 and
/// the held lock, or the error that kept it from being taken (EWOULDBLOCK when it stayed held).
int TakeLock(const fs::path& target, std::chrono::milliseconds wait, FileDescriptor& held) {
    const fs::path path = LockFileFor(target);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        FileDescriptor fd(OpenLockFile(path));
        if (!fd.valid()) {
            return errno;
        }
        int result = 0;
        while ((result = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (result == 0) {
            // A lock file removed or replaced between the open and the lock guards nothing:
            // the next copy would lock the new one. Take the lock again on the file now there.
            struct stat locked {};
            struct stat current {};
            if (::fstat(fd.get(), &locked) == 0 && ::stat(path.c_str(), &current) == 0 &&
                locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
                held = std::move(fd);
                return 0;
            }
        } else if (errno != EWOULDBLOCK) {
            return errno;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return EWOULDBLOCK;
        }
        std::this_thread::sleep_for(LockRetryInterval);
    }
}

FileDescriptor LockList(const fs::path& target, const fs::path& shownFile,
                        std::chrono::milliseconds wait) {
    FileDescriptor held;
    const int error = TakeLock(target, wait, held);
    if (error == EWOULDBLOCK) {
        throw AppError(CannotCreate(shownFile, LockedElsewhere));
    }
    if (error != 0) {
        throw AppError(CannotCreate(shownFile, SystemText(error)));
    }
    return held;
}

/// Removes the temporary files of `target`'s saves whose writer is gone. The caller holds the
/// list's lock, under which every save writes its temporary file; each writer also locks its
/// own temporary file, so one that is still locked is left alone whatever happened to the
/// list's lock file.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + TemporarySuffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(TemporarySuffix)) {
            continue;
        }
        FileDescriptor fd(
            ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        ::unlink(it->path().c_str());
    }
}

bool HasTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(TemporarySuffix)) {
            return true;
        }
    }
    return false;
}

/// At start-up: removes what killed saves left, when no other copy is saving this list now.
void RemoveStaleTemporariesIfFree(const fs::path& file) {
    const fs::path target = SaveTarget(file);
    if (!HasTemporaries(target)) {
        return; // nothing to do, and no lock file is made for nothing
    }
    FileDescriptor lock;
    if (TakeLock(target, std::chrono::milliseconds{0}, lock) == 0) {
        RemoveStaleTemporaries(target);
    }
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

/// Writes the list's bytes over `target`; the caller holds the list's lock.
void WriteTable(HighScoreTable& table, const fs::path& target, const SaveOptions& options) {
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
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        throw AppError(CannotCreate(table.file, SystemText(errno)));
    }
    temporary.release();
    SyncFolder(target);
    table.onDisk = StampOf(bytes);
    table.pending.clear();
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
    const fs::path target = SaveTarget(table.file);
    FileDescriptor lock;
    std::optional<AppError> blocked;
    try {
        if (IsDanglingLink(table.file)) {
            // Never create the target of a link to nothing: it may be a list on a drive that
            // is not there now.
            OutsideFile dangling;
            dangling.error = OutsideFileError::DanglingLink;
            throw AppError(CannotCreate(table.file, ReadFailureText(dangling, table.file)));
        }
        lock = LockList(target, table.file, options.lockWait);
        RemoveStaleTemporaries(target);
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
    if (changed || !table.pending.empty()) {
        WriteTable(table, target, options);
    }
    return changed;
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

void LoadTables(HighScoreTables& tables, const fs::path& dir,
                const std::function<void(const std::string& message)>& onError) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
        HighScoreTable& table = tables[i];
        table = HighScoreTable{};
        table.file = dir / TableFileNames[i];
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

bool RecordScore(HighScoreTables& tables, int difficulty, std::int32_t score,
                 std::string_view playerName, const SaveOptions& options) {
    if (difficulty < 1 || difficulty > static_cast<int>(tables.size())) {
        return false;
    }
    HighScoreTable& table = tables[static_cast<std::size_t>(difficulty - 1)];
    if (!table.writable) {
        return false; // an empty list admits nothing
    }
    return UpdateTable(table, options, true, [&](HighScoreTable& t) {
        if (!EnterScore(t.entries, score, playerName)) {
            return false;
        }
        t.pending.push_back(PendingResult{std::string(playerName), score});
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
