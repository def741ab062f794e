#pragma once

// The high-score lists and their files: loading at start-up, saving after a change (under the
// list's lock, caught up with what another copy of the game saved meanwhile, then written and
// reported), so that two copies that run at once never lose each other's results. A list's bytes
// are ScoreFileFormat.h; the messages, ScoreFileMessages.h.

#include "highscore/ScoreFileFormat.h"
#include "highscore/ScoreRules.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zalindo {

/// A list file as this copy of the game last read or wrote it: whether it existed, its size
/// and a checksum of its bytes. A save compares it with the file as it is then, to tell whether
/// another copy of the game has written the list in the meantime.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    bool operator==(const FileStamp&) const = default;
};

/// A result entered into a list in memory whose save has not gone through yet.
struct PendingResult {
    std::string playerName; ///< as stored: Windows-1250 bytes
    std::int32_t score = 0;
    bool operator==(const PendingResult&) const = default;
};

/// One list with its file.
struct HighScoreTable {
    ScoreList entries;
    std::filesystem::path file;
    /// False when the file existed but could not be read at start-up: the list stays empty and
    /// out of play for the run, and its file is never written.
    bool writable = true;
    /// The file as this copy last read or wrote it. Empty for a list that was not loaded from
    /// its file: a save then writes the entries as they are.
    std::optional<FileStamp> onDisk;
    /// Results entered since the last save that went through. When another copy has written the
    /// list meanwhile, its list is read in and these are entered into it again.
    std::vector<PendingResult> pending;
};
/// The lists the game keeps, indexed from 0 in the order they were loaded.
using HighScoreTables = std::vector<HighScoreTable>;

/// What a caller may change about a save. The game uses the defaults.
struct SaveOptions {
    /// How long a save tries again what may pass: another copy saving the same list, a list or
    /// lock file another program holds open, a list moved or a lock file removed meanwhile.
    std::chrono::milliseconds lockWait{3000};
    /// Run once the list's lock is taken, before the list's file is read under it (again when
    /// the save has to start over). Lets tests change the file under a save that holds the lock.
    std::function<void()> afterLock;
    /// Run once the temporary file is written and flushed, just before it replaces the list's
    /// file (again when the save has to start over). Lets tests cut a save short at its most
    /// fragile point, or hold it there with the lock taken.
    std::function<void(const std::filesystem::path& temporaryFile)> beforeRename;
};

/// Writes the list as it is in memory to its file, replacing what the file holds, under the
/// list's lock and as files/DurableFile.h promises. What may pass is tried again until
/// `lockWait` has passed. Throws AppError, with the old file whole and no temporary file left,
/// when the table is not writable, when the saved form exceeds MaxTableFileBytes, and when the
/// save fails ("Cannot create file "%s". %s" or "Stream write error", worded by
/// ScoreFileMessages.h: the message names the list, or the lock file or temporary file at fault).
void SaveTable(HighScoreTable& table, const SaveOptions& options = {});

/// Loads one list for each of `files` (relative to `dir`, in that order) into `tables`, which
/// then holds exactly these lists, and sorts each. A missing file gives the cleared list
/// (written at the list's first change). A file that cannot be read, a symbolic link to nothing
/// and a file too large are reported through `onError` ("Cannot open file "%s". %s"); that list
/// stays empty and unwritable, and loading goes on with the next list. So does a file of wide
/// text (IsWideText): it is reported ("Cannot open file "%s". The file is not a list in
/// Windows-1250 text ...") and left as it is.
void LoadTables(HighScoreTables& tables, const std::filesystem::path& dir,
                const std::vector<std::filesystem::path>& files,
                const std::function<void(const std::string& message)>& onError);

/// Offers a finished game's result to list `list` (from 0; any other number is ignored and
/// gives false). When another copy of the
/// game has written that list since this copy last read or wrote it, the list is read again
/// first and the result (and any earlier result not yet saved) is entered into it. Returns true
/// when the result qualified, was entered and the list was saved. Throws AppError when the save
/// fails; the list in memory then keeps the new entry, and a later save writes it. A result
/// that would make the list's saved form larger than MaxTableFileBytes (a long name in a list
/// near the cap) is not entered at all: AppError ("File too large"), and the list stays as it
/// was, so later saves of it go through as before.
/// `playerName` is UTF-8 text; it is stored as EncodePlayerName gives it.
bool RecordScore(HighScoreTables& tables, int list, std::int32_t score, std::string_view playerName,
                 const SaveOptions& options = {});

/// Loads nothing, where the folder of the lists cannot be used (`systemError` says why): every
/// list stays empty and out of play, as an unreadable one, and `onError` is told once which
/// folder and why ("Cannot use folder "%s". %s. The high-score lists are neither read nor saved
/// until the game is started again"). No file is read or written anywhere else.
void LeaveTablesOutOfPlay(HighScoreTables& tables, const std::filesystem::path& dir,
                          const std::vector<std::filesystem::path>& files, int systemError,
                          const std::function<void(const std::string& message)>& onError);

/// At the end of the game: saves once more the results of `table` whose save failed, which it
/// keeps in `pending` (as a later RecordScore would, reading the list again first when another
/// copy wrote it). Does nothing when none waits. Throws AppError when the save fails again; the
/// results then stay pending.
void SavePendingResults(HighScoreTable& table, const SaveOptions& options = {});

/// The deletion of one list in the high-score window: clears the list as it is stored now
/// (read again when another copy wrote it) and saves it. When the save fails (AppError), the
/// list stays as it was, in memory too: no later save carries the deletion out. A list that
/// could not be read at start-up is refused before anything is cleared, so it stays empty and
/// out of play.
void DeleteTable(HighScoreTable& table, const SaveOptions& options = {});

} // namespace zalindo
