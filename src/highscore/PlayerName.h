#pragma once

// A player's name in a high-score list. The game keeps a name as UTF-8 text, as the player typed
// it; the lists store it as Windows-1250 bytes in front of the first "=" of its line
// ("name=score"). The rule for which characters a name may hold lives here: the name box asks it
// before it takes a character, and the lists apply it once, when a result's name becomes the
// bytes of its line (EncodePlayerName).

#include <string>
#include <string_view>

namespace zalindo {

/// Whether a name in a list may hold this character: not "=" (the name ends at its line's first
/// "="), no control character (a line break would split the line) and nothing Windows-1250
/// cannot store (it would come back as "?").
bool MayStandInName(char32_t codePoint);

/// The name (Windows-1250 bytes) as it is stored: every byte whose character may not stand in a
/// name (MayStandInName: "=", CR, LF, zero bytes and the other control characters, and the
/// bytes the code page leaves undefined) is dropped, since it would split the line, move the
/// name/score boundary or not read back as the same character.
std::string StoredPlayerName(std::string_view bytes);

/// A name (UTF-8 text) as the bytes that stand for it in a list's line: Windows-1250, a
/// character the code page lacks as "?", and without the characters no name may hold (see
/// StoredPlayerName).
std::string EncodePlayerName(std::string_view utf8);

} // namespace zalindo
