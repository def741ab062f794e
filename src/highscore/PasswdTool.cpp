// zalindo-passwd: sets the password that unlocks deleting the high-score lists. The password is
// asked for twice without echo and only its Argon2id hash is written, as DeletePassword in the
// per-user settings file (see UserSettingsFile()).
//
// The game hashes the UTF-8 form of what is typed into its window, so the tool reads what the
// terminal sends in the terminal's encoding (the locale's) and hashes its UTF-8 form too. It
// makes no QCoreApplication: that would switch a locale that is not UTF-8 to C.UTF-8 and say so.

#include "highscore/DeletePassword.h"
#include "platform/AppError.h"

#include <QDir>

#include <iconv.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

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

/// One line from stdin without its line end; nothing at end of input.
std::optional<std::string> ReadSecretLine(const char* prompt) {
    std::cerr << prompt << std::flush;
    std::string line;
    {
        const EchoOff quiet;
        if (!std::getline(std::cin, line))
            return std::nullopt;
    }
    if (!::isatty(STDIN_FILENO))
        std::cerr << '\n';
    // Only the line end goes; spaces are part of the password, as the game compares exactly.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

/// Text in the encoding `codeset` as UTF-8; nothing when the bytes are not text in it.
std::optional<std::string> ToUtf8(const std::string& bytes, const char* codeset) {
    const iconv_t convert = ::iconv_open("UTF-8", codeset);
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

/// The password as the game would have it, or nothing after telling why it cannot be.
std::optional<std::string> AsTypedInTheGame(const std::string& line, const char* codeset) {
    if (line.find('\0') != std::string::npos) {
        std::cerr << "Lozinka ne sme sadrzati nulti bajt; lozinka nije promenjena.\n";
        return std::nullopt;
    }
    std::optional<std::string> utf8 = ToUtf8(line, codeset);
    if (!utf8)
        std::cerr << "Lozinka se ne moze procitati u kodiranju terminala (" << codeset
                  << "); lozinka nije promenjena.\n";
    return utf8;
}

} // namespace

int main(int argc, char* argv[]) {
    std::setlocale(LC_ALL, "");
    const std::string codeset = ::nl_langinfo(CODESET);
    const QString file = zalindo::UserSettingsFile();
    if (argc > 1) {
        std::cerr << "Upotreba: zalindo-passwd\n"
                     "Postavlja lozinku za brisanje highscore lista u "
                  << QDir::toNativeSeparators(file).toStdString() << '\n';
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }

    const std::optional<std::string> first = ReadSecretLine("Nova lozinka: ");
    if (!first)
        return 1;
    if (first->empty()) {
        std::cerr << "Lozinka ne sme biti prazna.\n";
        return 1;
    }
    const std::optional<std::string> password = AsTypedInTheGame(*first, codeset.c_str());
    if (!password)
        return 1;
    const std::optional<std::string> second = ReadSecretLine("Ponovite lozinku: ");
    if (!second || *second != *first) {
        std::cerr << "Lozinke se ne poklapaju; lozinka nije promenjena.\n";
        return 1;
    }
    try {
        zalindo::StoreDeletePassword(file, *password);
    } catch (const zalindo::AppError& error) {
        std::cerr << error.what() << ".\n";
        return 1;
    }
    std::cerr << "Lozinka je promenjena (" << QDir::toNativeSeparators(file).toStdString()
              << ").\n";
    return 0;
}
