#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zalindo {

/// One high-score list: its entries in order, best first. Each entry is one line of 8-bit text
/// in Windows-1250, "name=score", without the line end. The name is the text before the first
/// "=", the score text everything after it (the whole line when it holds no "=").
using ScoreList = std::vector<std::string>;

/// The three lists, indexed by difficulty − 1 (0 "Lako", 1 "Srednje", 2 "Tesko").
struct HighScoreTable {
    ScoreList entries;
    std::filesystem::path file;
    /// False when the file existed but could not be read at start-up: the list stays empty for
    /// the run and is never written, so the unreadable file is never overwritten.
    bool writable = true;
};
using HighScoreTables = std::array<HighScoreTable, 3>;

/// The file names of the three lists, relative to the working directory.
inline constexpr std::array<const char*, 3> TableFileNames = {
    "HighScoreLako.ini", "HighScoreSrednje.ini", "HighScoreTesko.ini"};

/// Number of entries the window shows and ClearTable resets.
inline constexpr std::size_t TableDesignSize = 10;
/// The line a cleared position holds.
inline constexpr std::string_view PlaceholderEntry = "...=0";
/// A list file larger than this is refused at start-up (and then never overwritten): ten
/// entries take about 200 bytes, so only a damaged or foreign file comes near it, and a file of
/// bare line ends this long already makes a million entries.
inline constexpr std::size_t MaxTableFileBytes = 1024 * 1024;

/// The number rule: leading spaces, one sign, "$", "x", "X", "0x" or "0X" for hexadecimal,
/// reading stops at the first non-digit (and then drops the sign). Saturates at the 32-bit range.
std::int32_t ScoreValue(std::string_view scoreText);

/// A number as the lists write it: "-" for a negative number, digits without leading zeros.
std::string CanonicalScore(std::int32_t value);

/// Name and score text of an entry line.
std::string_view EntryName(std::string_view line);
std::string_view EntryScore(std::string_view line);

/// Sorts by ScoreValue, best first, stable; an entry's score text is rewritten to canonical
/// decimal only when the entry takes part in an exchange of the bottom-up bubble rule, that is
/// when an entry above it has a smaller number or an entry below it a greater one.
/// O(n log n), so an edited file of many thousand lines loads at once.
void SortTable(ScoreList& list);

/// Entries 1 to 10 become "...=0"; a shorter list is first filled up to ten entries. Later
/// entries keep their lines and the list is not sorted.
void ClearTable(ScoreList& list);

/// The name as it is stored: "=", CR, LF and zero bytes are dropped, since they would split
/// the line or move the name/score boundary.
std::string StoredPlayerName(std::string_view playerName);

/// The list part of RecordScore, without saving: enters `score` when the list is not empty and
/// `score` is greater than its lowest number. The new entry goes above every entry with an
/// equal or smaller number; the list keeps its length. Returns whether it was entered.
bool EnterScore(ScoreList& list, std::int32_t score, std::string_view playerName);

/// File format: every line followed by CR LF.
std::string SerializeTable(const ScoreList& list);
/// Lines end at CR LF, a lone CR or a lone LF; the text ends at the first zero byte; a final
/// line end adds no entry.
ScoreList ParseTable(std::string_view bytes);

/// The path shown in messages: `file` joined to the working directory.
std::string DisplayPath(const std::filesystem::path& file);

/// Writes the list to its file atomically (temporary file beside it, fsync, rename, fsync of
/// the folder). Throws AppError ("Cannot create file "%s". %s" or "Stream write error") and
/// leaves the old file whole; the temporary file is removed. A table that is not writable
/// throws without touching its file.
void SaveTable(const HighScoreTable& table);

/// Loads the three lists from `dir` and sorts each. A missing file gives the cleared list
/// (written at the list's first change). A file that cannot be read is reported through
/// `onError` ("Cannot open file "%s". %s"), its list stays empty and unwritable, and loading
/// goes on with the next list.
void LoadTables(HighScoreTables& tables, const std::filesystem::path& dir,
                const std::function<void(const std::string& message)>& onError);

/// Offers a finished game's result to the list of `difficulty` (1..3). Returns true when it
/// qualified, was entered and the list was saved. Throws AppError when the save fails (the
/// list in memory keeps the new entry). `playerName` is Windows-1250 bytes.
bool RecordScore(HighScoreTables& tables, int difficulty, std::int32_t score,
                 std::string_view playerName);

namespace testhooks {
/// Called by SaveTable once the temporary file is written and flushed, just before it is
/// renamed over the list's file. Lets tests cut a save short at its most fragile point.
/// Null in the game.
extern void (*beforeRename)(const std::filesystem::path& temporaryFile);
} // namespace testhooks

} // namespace zalindo
