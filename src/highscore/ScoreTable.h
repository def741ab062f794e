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

/// The number rule: leading spaces, one sign, "$", "x", "X", "0x" or "0X" for hexadecimal,
/// reading stops at the first non-digit (and then drops the sign). Saturates at the 32-bit range.
std::int32_t ScoreValue(std::string_view scoreText);

/// Name and score text of an entry line.
std::string_view EntryName(std::string_view line);
std::string_view EntryScore(std::string_view line);

/// Sorts by ScoreValue, best first, stable; an entry's score text is rewritten to canonical
/// decimal only when the entry takes part in an exchange of the bottom-up bubble rule.
void SortTable(ScoreList& list);

/// Entries 1 to 10 become "...=0"; a shorter list is first filled up to ten entries.
void ClearTable(ScoreList& list);

/// File format: every line followed by CR LF.
std::string SerializeTable(const ScoreList& list);
/// Lines end at CR LF, a lone CR or a lone LF; the text ends at the first zero byte; a final
/// line end adds no entry.
ScoreList ParseTable(std::string_view bytes);

/// Writes the list to its file atomically (temporary file, fsync, rename). Throws AppError
/// ("Cannot create file "%s". %s" or "Stream write error") and leaves the old file whole.
void SaveTable(const HighScoreTable& table);

/// Loads the three lists from `dir` and sorts each. A missing file gives the cleared list; a file
/// that cannot be read is reported through `onError` ("Cannot open file "%s". %s"), its list
/// stays empty and unwritable, and loading goes on with the next list.
void LoadTables(HighScoreTables& tables, const std::filesystem::path& dir,
                const std::function<void(const std::string& message)>& onError);

/// Offers a finished game's result to the list of `difficulty` (1..3). Returns true when it
/// qualified, was entered and the list was saved. Throws AppError when the save fails (the
/// list in memory keeps the new entry). `playerName` is Windows-1250 bytes.
bool RecordScore(HighScoreTables& tables, int difficulty, std::int32_t score,
                 std::string_view playerName);

} // namespace zalindo
