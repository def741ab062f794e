#pragma once

#include <string>
#include <string_view>

namespace zalindo {

/// The high-score files hold 8-bit text in Windows-1250 (the Serbian Latin code page), so lists
/// written by older copies of the game load unchanged. Names meet Unicode only at the widgets.
/// The conversions use the code page's own table, so they need nothing from the system.

/// Windows-1250 bytes to UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string Cp1250ToUtf8(std::string_view bytes);
/// UTF-8 to Windows-1250; a character the code page lacks (or invalid UTF-8) becomes "?".
std::string Utf8ToCp1250(std::string_view utf8);
/// Bytes of unknown encoding (a file name, for one) as text for a message: valid UTF-8 stays as
/// it is, and each ill-formed sequence becomes U+FFFD.
std::string ShownUtf8(std::string_view bytes);
/// Whether the code page can store this character.
bool Cp1250CanEncode(char32_t codePoint);
/// The character one byte stands for; U+FFFD for the bytes the code page leaves undefined.
char32_t Cp1250Character(unsigned char byte);

} // namespace zalindo
