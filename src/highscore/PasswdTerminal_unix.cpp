#include "highscore/PasswdTerminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <iostream>

namespace zalindo::passwd {

namespace {

/// Switches terminal echo off for as long as it lives; does nothing when stdin is no terminal
/// (a password piped in by a script).
class EchoOff {
public:
    EchoOff() {
        if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            quiet.c_lflag |= ECHONL;
            m_active = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

std::string codeset;

} // namespace

void SetUpTerminal() {
    std::setlocale(LC_ALL, "");
    codeset = ::nl_langinfo(CODESET);
}

std::optional<std::string> ReadSecretLine(const char* prompt) {
    std::cerr << prompt << std::flush;
    std::string line;
    bool read = false;
    {
        const EchoOff quiet;
        read = static_cast<bool>(std::getline(std::cin, line));
    }
    // A terminal echoes the Enter that ends a line (ECHONL), not the end of input.
    if (!read || !::isatty(STDIN_FILENO))
        std::cerr << '\n';
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> TerminalTextToUtf8(const std::string& bytes) {
    const iconv_t convert = ::iconv_open("UTF-8", codeset.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // No encoding takes more than four bytes of UTF-8 for one byte it reads.
    std::string utf8(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    const bool converted = ::iconv(convert, &in, &inLeft, &out, &outLeft) != std::size_t(-1) &&
                           ::iconv(convert, nullptr, nullptr, &out, &outLeft) != std::size_t(-1);
    ::iconv_close(convert);
    if (!converted)
        return std::nullopt;
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

std::string TerminalEncodingName() {
    return codeset;
}

} // namespace zalindo::passwd
