#include "highscore/ScoreFiles.h"

#include "files/AppError.h"
#include "files/DurableFile.h"
#include "files/OutsideFile.h"
#include "files/RetryUntil.h"
#include "highscore/PlayerName.h"
#include "highscore/ScoreFileMessages.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

namespace zalindo {

namespace {

namespace fs = std::filesystem;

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
        SavedSize(list) + SavedLineSize(EntryLine(storedName, score)) > MaxTableFileBytes;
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

AppError SaveFailure(const DurableFileError& failure, const fs::path& listFile) {
    return AppError(SaveFailureText(failure, listFile));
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
        onError(FolderOutOfPlay(dir, systemError));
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
