#include "highscore/ScoreFiles.h"

#include "files/AppError.h"
#include "files/DurableFile.h"
#include "files/OutsideFile.h"
#include "files/RetryUntil.h"
#include "highscore/Codepage.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace zalindo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view LineEnd = "\r\n";

const std::string UnreadableAtStartUp = "The list could not be read at start-up";
const std::string LockedElsewhere = "The list is being saved by another copy of the game";
const std::string LockFileLost = "The lock file was removed or replaced during the save";
const std::string ListMoved = "The list was moved or replaced during the save";
const std::string NotWindows1250 =
    "The file is not a list in Windows-1250 text (it holds zero bytes, as UTF-16 text does)";

/// The system's text for an error, without the trailing blanks, line breaks and full stops
/// some systems add (the error box appends its own full stop). The few that Windows' C library
/// words otherwise ("Resource device" for a list held open) or not at all (a loop of links) are
/// worded as everywhere else, so a message reads the same on every system.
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

/// A path as UTF-8 bytes: its own bytes on POSIX, its UTF-16 name converted on Windows.
std::string PathBytes(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string CannotOpen(const fs::path& file, const std::string& reason) {
    return "Cannot open file \"" + DisplayPath(file) + "\". " + reason;
}

std::string CannotCreate(const fs::path& file, const std::string& reason) {
    return "Cannot create file \"" + DisplayPath(file) + "\". " + reason;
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

/// What became of a result offered to a list.
enum class Entered { No, Yes, TooLarge };

/// Enters a result as EnterScore does, unless the list's saved form would then be larger than
/// MaxTableFileBytes: the list is then left as it was (TooLarge), so that a result that can
/// never be saved does not stand in the way of every later save of the list.
Entered EnterWithinCap(ScoreList& list, std::int32_t score, const std::string& storedName) {
    // Entering adds at most the new line, so a list far from the cap needs no copy.
    const bool nearCap =
        SavedSize(list) + EntryLine(storedName, score).size() + LineEnd.size() > MaxTableFileBytes;
    std::optional<ScoreList> before;
    if (nearCap) {
        before = list;
    }
    if (!EnterScore(list, score, storedName)) {
        return Entered::No;
    }
    if (before && SavedSize(list) > MaxTableFileBytes) {
        list = std::move(*before);
        return Entered::TooLarge;
    }
    return Entered::Yes;
}

/// Why a list file could not be read, in the words the error box shows.
std::string ReadFailureText(const OutsideFile& read, const fs::path& file) {
    switch (read.error) {
    case OutsideFileError::DanglingLink: {
        std::error_code error;
        const fs::path target = fs::read_symlink(file, error);
        return "The symbolic link points to \"" + ShownUtf8(PathBytes(target)) +
               "\", which does not exist";
    }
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

/// The reason shown for a lock file that cannot be used.
std::string LockFileReason(const std::error_code& error) {
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "Is a symbolic link"; // refused by O_NOFOLLOW
    }
    if (error == DurableFileErrc::NotRegularFile) {
        return "Not a regular file";
    }
    return SystemText(error.value());
}

/// The message for a failed lock or write of a list's file. It names the list's file, except
/// when the fault lies with something under the lock file's name, which the player has to
/// remove, and with a temporary file someone removed before its rename.
AppError SaveFailure(const DurableFileError& failure, const fs::path& listFile) {
    if (failure.code == DurableFileErrc::LockLost) {
        // Given up at the lock's deadline: the save kept losing its footing.
        const bool lockFile = failure.about == DurableFileError::About::LockFile;
        return AppError(CannotCreate(listFile, lockFile ? LockFileLost : ListMoved));
    }
    switch (failure.about) {
    case DurableFileError::About::TemporaryFile:
        if (failure.code == std::errc::no_such_file_or_directory) {
            return AppError(CannotCreate(failure.path, SystemText(ENOENT)));
        }
        return AppError("Stream write error");
    case DurableFileError::About::LockFile:
        return AppError(CannotCreate(failure.path, LockFileReason(failure.code)));
    case DurableFileError::About::Target:
    case DurableFileError::About::Folder:
        break;
    }
    if (failure.code == DurableFileErrc::LockedElsewhere) {
        return AppError(CannotCreate(listFile, LockedElsewhere));
    }
    if (failure.code == DurableFileErrc::ForeignLink) {
        return AppError(CannotCreate(listFile, failure.code.message()));
    }
    if (failure.code == DurableFileErrc::DanglingLink) {
        OutsideFile dangling;
        dangling.error = OutsideFileError::DanglingLink;
        return AppError(CannotCreate(listFile, ReadFailureText(dangling, listFile)));
    }
    return AppError(CannotCreate(listFile, SystemText(failure.code.value())));
}

/// Writes the list's bytes over its file under the list's lock, held in `file`, and returns how
/// that failed. LockLost, having written nothing, when the lock no longer guards the file read
/// under it (the lock file was removed or replaced, or the list's name leads elsewhere now):
/// another copy may be saving the list under a new lock file, and the save has to start over.
DurableFileError WriteTable(HighScoreTable& table, DurableFile& file, const SaveOptions& options) {
    const std::string bytes = SerializeTable(table.entries);
    if (bytes.size() > MaxTableFileBytes) {
        throw AppError(CannotCreate(table.file, SystemText(EFBIG)));
    }
    const DurableFileError failure = file.replace(bytes, options.beforeRename);
    if (!failure) {
        table.onDisk = StampOf(bytes);
        table.pending.clear();
    }
    return failure;
}

/// Under the list's lock: looks at the file as it is now (the very file the save replaces)
/// and, with `readBack`, when another copy of the game has written it since this copy last read
/// or wrote it, reads that list in and enters this copy's unsaved results into it. Throws when
/// the file cannot be read, since what it holds could then not be kept.
void CatchUp(HighScoreTable& table, const DurableFile& file, bool readBack) {
    const OutsideFile now = file.read(MaxTableFileBytes);
    if (now.error == OutsideFileError::Missing) {
        return; // nothing stored to lose: the list is written as this copy holds it
    }
    if (!now.ok()) {
        throw AppError(CannotCreate(table.file, ReadFailureText(now, table.file)));
    }
    if (IsWideText(now.bytes)) {
        throw AppError(CannotCreate(table.file, NotWindows1250));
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
        // One that no longer fits the other copy's list is dropped like one that no longer
        // qualifies: it could never be saved into it.
        if (EnterWithinCap(stored, result.score, result.playerName) == Entered::Yes) {
            stillPending.push_back(result);
        }
    }
    table.entries = std::move(stored);
    table.pending = std::move(stillPending);
    table.onDisk = stamp;
}

/// Takes the lock, catches up with the file, applies `change` to the list and saves it when
/// `change` returns true or earlier results still wait to be saved; returns what `change`
/// returned. This is the one place a save waits: what stands in its way for now (another copy's
/// lock, a list another program holds open, a list moved or a lock file removed meanwhile) is
/// tried again from the lock, from the list as it was, until `options.lockWait` has passed.
/// When the lock or the look at the file then fails, the change still applies to the list in
/// memory (a result is kept there for a later save) and the failure is thrown if the change was
/// to be written.
template <typename Change>
bool UpdateTable(HighScoreTable& table, const SaveOptions& options, bool readBack,
                 Change&& change) {
    if (!table.writable) {
        throw AppError(CannotCreate(table.file, UnreadableAtStartUp));
    }
    const auto deadline = std::chrono::steady_clock::now() + options.lockWait;
    const HighScoreTable before = table;
    bool again = false;
    return RetryUntil(deadline, RetryInterval, [&](bool last) -> std::optional<bool> {
        if (std::exchange(again, true)) {
            table = before; // nothing was written: again, from the list as it was
        }
        DurableFile file(table.file);
        std::optional<AppError> blocked;
        try {
            if (const DurableFileError failure = file.lock()) {
                if (failure.transient && !last) {
                    return std::nullopt;
                }
                throw SaveFailure(failure, table.file);
            }
            if (options.afterLock) {
                options.afterLock();
            }
            CatchUp(table, file, readBack);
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
        if (!changed && table.pending.empty()) {
            return changed;
        }
        const DurableFileError failure = WriteTable(table, file, options);
        if (!failure) {
            return changed;
        }
        if (failure.transient && !last) {
            return std::nullopt;
        }
        throw SaveFailure(failure, table.file);
    });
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

bool IsWideText(std::string_view bytes) {
    const std::size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos) {
        return false;
    }
    std::size_t lineEnd = bytes.find_first_of("\r\n");
    if (lineEnd == std::string_view::npos || lineEnd > zero) {
        return true; // in the first line
    }
    const bool crLf =
        bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
    const std::size_t secondLine = lineEnd + (crLf ? 2 : 1);
    return zero <= secondLine;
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
    return ShownUtf8(PathBytes(error ? file : full.lexically_normal()));
}

fs::path LockFileFor(const fs::path& listFile) {
    return DurableFile(listFile).lockFile();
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
        OutsideFile read = ReadOutsideFile(table.file, MaxTableFileBytes);
        std::string failure;
        if (read.ok() && IsWideText(read.bytes)) {
            // Kept as it is, as an unreadable list: it holds what the player saved in it.
            failure = NotWindows1250;
        } else if (read.ok()) {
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
        if (failure.empty() && !read.ok() && read.error != OutsideFileError::Missing) {
            failure = ReadFailureText(read, table.file);
        }
        if (!failure.empty()) {
            table.writable = false;
            if (onError) {
                onError(CannotOpen(table.file, failure));
            }
        }
        DurableFile(table.file).removeLeftoverTemporaries();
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
        switch (EnterWithinCap(t.entries, score, storedName)) {
        case Entered::No:
            return false;
        case Entered::TooLarge:
            throw AppError(CannotCreate(t.file, SystemText(EFBIG)));
        case Entered::Yes:
            break;
        }
        t.pending.push_back(PendingResult{storedName, score});
        return true;
    });
}

void SavePendingResults(HighScoreTable& table, const SaveOptions& options) {
    if (table.pending.empty()) {
        return;
    }
    // Caught up first: another copy may have saved a list these results no longer enter.
    UpdateTable(table, options, true, [](HighScoreTable& t) { return !t.pending.empty(); });
}

void LeaveTablesOutOfPlay(HighScoreTables& tables, const fs::path& dir,
                          const std::vector<fs::path>& files, int systemError,
                          const std::function<void(const std::string& message)>& onError) {
    tables.assign(files.size(), HighScoreTable{});
    for (std::size_t i = 0; i < tables.size(); ++i) {
        tables[i].file = dir / files[i];
        tables[i].writable = false;
    }
    if (onError) {
        onError(
            "Cannot use folder \"" + DisplayPath(dir) + "\". " + SystemText(systemError) +
            ". The high-score lists are neither read nor saved until the game is started again");
    }
}

void DeleteTable(HighScoreTable& table, const SaveOptions& options) {
    // The game tells the player that a deletion whose save failed did not happen: it does not,
    // in memory either, or a later save would carry it out.
    const HighScoreTable before = table;
    try {
        UpdateTable(table, options, true, [](HighScoreTable& t) {
            ClearTable(t.entries);
            t.pending.clear();
            return true;
        });
    } catch (...) {
        table = before;
        throw;
    }
}

} // namespace zalindo
