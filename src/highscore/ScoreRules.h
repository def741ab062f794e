#pragma once

// The rules of a high-score list in memory: the number a score text stands for, the order of the
// list, entering a finished game's result and clearing. No files here (see ScoreFiles.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zalindo {

/// One high-score list: its entries in order, best first. Each entry is one line of 8-bit text
/// in Windows-1250, "name=score", without the line end. The name is the text before the first
/// "=", the score text everything after it (the whole line when it holds no "=").
using ScoreList = std::vector<std::string>;

/// Number of entries the window shows and ClearTable resets.
inline constexpr std::size_t TableDesignSize = 10;
/// The line a cleared position holds.
inline constexpr std::string_view PlaceholderEntry = "...=0";

/// The number rule: leading spaces, one sign, "$", "x", "X", "0x" or "0X" for hexadecimal,
/// reading stops at the first non-digit (and then drops the sign). Saturates at the 32-bit range.
std::int32_t ScoreValue(std::string_view scoreText);

/// A number as the lists write it: "-" for a negative number, digits without leading zeros.
std::string CanonicalScore(std::int32_t value);

/// Name and score text of an entry line.
std::string_view EntryName(std::string_view line);
std::string_view EntryScore(std::string_view line);

/// The line of a new entry: the name as the list stores it (EncodePlayerName, in PlayerName.h),
/// "=" and the score as canonical decimal text.
std::string EntryLine(std::string_view storedName, std::int32_t score);
/// The line `line` becomes when an exchange of the sort moves it: its name, "=" and its number
/// `value` as canonical decimal text.
std::string WithScore(std::string_view line, std::int32_t value);

/// Sorts by ScoreValue, best first, stable; an entry's score text is rewritten to canonical
/// decimal only when the entry takes part in an exchange of the bottom-up bubble rule, that is
/// when an entry above it has a smaller number or an entry below it a greater one.
/// O(n log n), so an edited file of many thousand lines loads at once.
void SortTable(ScoreList& list);

/// Entries 1 to 10 become "...=0"; a shorter list is first filled up to ten entries. Later
/// entries keep their lines and the list is not sorted.
void ClearTable(ScoreList& list);

/// The list part of RecordScore, without saving: enters `score` when the list is not empty and
/// `score` is greater than its lowest number. The new entry goes above every entry with an
/// equal or smaller number; the list keeps its length. Returns whether it was entered.
/// `storedName` is the name as a list holds it (EncodePlayerName, in PlayerName.h), which no
/// line end or "=" splits.
bool EnterScore(ScoreList& list, std::int32_t score, std::string_view storedName);

} // namespace zalindo
