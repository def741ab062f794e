#pragma once

// A high-score list's file as bytes: every line followed by CR LF, 8-bit text, nothing else.
// Reading and writing them; what a save does with them is ScoreFiles.h.

#include "highscore/ScoreRules.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zalindo {

/// The largest list file, in bytes. The reader refuses a larger file, and a list whose saved
/// form (every line ending in CR LF) would be larger is neither loaded nor saved, so the game
/// never writes a file it would then refuse to read. Ten entries take about 200 bytes: only a
/// damaged or foreign file comes near this.
inline constexpr std::size_t MaxTableFileBytes = 1024 * 1024;

/// File format: every line followed by CR LF.
std::string SerializeTable(const ScoreList& list);
/// The size SerializeTable gives, without building the text.
std::size_t SavedSize(const ScoreList& list);
/// The size `line` takes in the saved form, its line end included.
std::size_t SavedLineSize(std::string_view line);
/// Lines end at CR LF, a lone CR or a lone LF; the text ends at the first zero byte; a final
/// line end adds no entry.
ScoreList ParseTable(std::string_view bytes);
/// Whether a list file's bytes are text in a wide encoding (UTF-16 or UTF-32, as Notepad's
/// "Unicode" and some shells write it, with or without a byte-order mark) rather than a list:
/// a zero byte comes before the second line begins, in the first line or right after its line
/// end. Every line of a list holds "=" and digits, which such text writes with zero bytes; the
/// game never writes a zero byte, and a list whose first zero byte comes later is read up to it
/// (ParseTable). Bytes without a zero byte (Windows-1250, UTF-8 with or without its mark) are
/// always a list.
bool IsWideText(std::string_view bytes);

} // namespace zalindo
