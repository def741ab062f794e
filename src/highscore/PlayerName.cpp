#include "highscore/PlayerName.h"

#include "highscore/Codepage.h"

namespace zalindo {

namespace {

/// C0 and C1 controls and DEL, the characters Unicode files as controls (category Cc).
bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

} // namespace

bool MayStandInName(char32_t codePoint) {
    return codePoint != U'=' && !IsControl(codePoint) && Cp1250CanEncode(codePoint);
}

std::string StoredPlayerName(std::string_view bytes) {
    std::string name;
    name.reserve(bytes.size());
    for (const char c : bytes) {
        if (MayStandInName(Cp1250Character(static_cast<unsigned char>(c)))) {
            name.push_back(c);
        }
    }
    return name;
}

std::string EncodePlayerName(std::string_view utf8) {
    return StoredPlayerName(Utf8ToCp1250(utf8));
}

} // namespace zalindo
