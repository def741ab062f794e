#include "highscore/Codepage.h"

#include "platform/AppError.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace zalindo {

namespace {

constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD
constexpr char Unencodable = '?';
constexpr char32_t InvalidSequence = 0xFFFD; // the code page has no such character
constexpr char32_t MaxCodePoint = 0x10FFFF;
constexpr std::size_t OutputChunk = 256;
constexpr std::size_t Utf32Width = 4;

/// One iconv conversion, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw AppError(std::string("Cannot convert text from ") + from + " to " + to + ". " +
                           std::strerror(errno));
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { ::iconv_close(m_cd); }

    /// Converts `input`; at each input unit iconv refuses, `onRefused` appends its
    /// replacement and the unit of `refusedWidth` bytes is skipped.
    template <typename OnRefused>
    std::string Convert(std::string_view input, std::size_t refusedWidth, OnRefused onRefused) {
        std::string output;
        output.reserve(input.size());
        // iconv takes a non-const input pointer but never writes through it.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::array<char, OutputChunk> buffer{};
        while (inLeft > 0) {
            char* out = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t result = ::iconv(m_cd, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
            if (result != static_cast<std::size_t>(-1) || error == E2BIG) {
                continue;
            }
            if (error != EILSEQ && error != EINVAL) {
                throw AppError(std::string("Cannot convert text. ") + std::strerror(error));
            }
            const std::size_t skip = std::min(refusedWidth, inLeft);
            onRefused(output);
            in += skip;
            inLeft -= skip;
        }
        return output;
    }

private:
    iconv_t m_cd;
};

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

void AppendUtf32Le(std::string& out, char32_t codePoint) {
    for (std::size_t k = 0; k < Utf32Width; ++k) {
        out.push_back(static_cast<char>((codePoint >> (8 * k)) & 0xFFu));
    }
}

} // namespace

std::string Cp1250ToUtf8(std::string_view bytes) {
    Converter converter("UTF-8", "CP1250");
    return converter.Convert(bytes, 1, [](std::string& out) { out += ReplacementUtf8; });
}

std::string Utf8ToCp1250(std::string_view utf8) {
    // Decoding here rather than in iconv tells a character the code page lacks from a broken
    // sequence and gives each exactly one "?".
    std::string utf32;
    utf32.reserve(utf8.size() * Utf32Width);
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t codePoint = 0;
        at += DecodeUtf8(utf8, at, codePoint);
        AppendUtf32Le(utf32, codePoint);
    }
    Converter converter("CP1250", "UTF-32LE");
    return converter.Convert(utf32, Utf32Width, [](std::string& out) { out += Unencodable; });
}

bool Cp1250CanEncode(char32_t codePoint) {
    if (codePoint > MaxCodePoint || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return false;
    }
    std::string utf32;
    AppendUtf32Le(utf32, codePoint);
    Converter converter("CP1250", "UTF-32LE");
    bool refused = false;
    converter.Convert(utf32, Utf32Width, [&refused](std::string&) { refused = true; });
    return !refused;
}

} // namespace zalindo
