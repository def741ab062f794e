#include "highscore/Codepage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace zalindo {

namespace {

constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD
constexpr char Unencodable = '?';
constexpr char32_t InvalidSequence = 0xFFFD; // the code page has no such character
constexpr char32_t Undefined = 0;            // in the table: a byte the code page leaves out

/// The characters of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII. Five bytes are undefined.
constexpr std::array<char16_t, 128> UpperHalf{
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

/// The table the other way round: (character, byte) pairs sorted by character.
constexpr auto Encoding = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
    for (std::size_t i = 0; i < UpperHalf.size(); ++i)
        pairs[i] = {UpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}();

/// The byte for `codePoint`, or nothing when the code page lacks it.
std::optional<unsigned char> Encode(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<unsigned char>(codePoint);
    if (codePoint == Undefined || codePoint > 0xFFFF)
        return std::nullopt;
    const auto wanted = static_cast<char16_t>(codePoint);
    const auto found =
        std::lower_bound(Encoding.begin(), Encoding.end(), wanted,
                         [](const auto& pair, char16_t c) { return pair.first < c; });
    if (found == Encoding.end() || found->first != wanted)
        return std::nullopt;
    return found->second;
}

/// Reads one UTF-8 character at `at`. Returns its length; an ill-formed sequence gives
/// InvalidSequence and the length of its longest well-formed start (at least one byte), so one
/// broken character becomes one "?". The ranges follow the Unicode table of well-formed
/// sequences, which rules out overlong forms, surrogates and code points past U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        codePoint = InvalidSequence;
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) {
            codePoint = InvalidSequence;
            return k;
        }
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (next < low || next > high) {
            codePoint = InvalidSequence;
            return k;
        }
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        // The table holds only characters of the Basic Multilingual Plane.
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::string Cp1250ToUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
            continue;
        }
        const char32_t codePoint = UpperHalf[byte - 0x80];
        if (codePoint == Undefined)
            utf8 += ReplacementUtf8;
        else
            AppendUtf8(utf8, codePoint);
    }
    return utf8;
}

std::string Utf8ToCp1250(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t codePoint = 0;
        at += DecodeUtf8(utf8, at, codePoint);
        const std::optional<unsigned char> byte = Encode(codePoint);
        bytes.push_back(byte ? static_cast<char>(*byte) : Unencodable);
    }
    return bytes;
}

std::string ShownUtf8(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(bytes, at, codePoint);
        // An ill-formed sequence decodes as U+FFFD, and so does U+FFFD itself.
        if (codePoint == InvalidSequence)
            shown += ReplacementUtf8;
        else
            shown += bytes.substr(at, length);
        at += length;
    }
    return shown;
}

bool Cp1250CanEncode(char32_t codePoint) {
    return Encode(codePoint).has_value();
}

char32_t Cp1250Character(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    const char32_t codePoint = UpperHalf[byte - 0x80];
    return codePoint == Undefined ? InvalidSequence : codePoint;
}

} // namespace zalindo
