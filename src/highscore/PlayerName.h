#pragma once

// A player's name in a high-score list. The game keeps a name as UTF-8 text; the lists store it
// as Windows-1250 bytes in front of the first "=" of its line ("name=score"). The rule for
// which characters a name may hold lives here, for the name box and for the lists alike.

#include <string>
#include <string_view>

namespace zalindo {

/// Whether a name in a list may hold this character: not "=" (the name ends at its line's first
/// "="), no control character (a line break would split the line) and nothing Windows-1250
/// cannot store (it would come back as "?").
bool MayStandInName(char32_t codePoint);

/// A name (UTF-8 text) as the bytes that stand for it in a list's line: Windows-1250, a
/// character the code page lacks as "?", and without the characters no name may hold (see
/// StoredPlayerName).
std::string EncodePlayerName(std::string_view utf8);

} // namespace zalindo
