// zalindo-passwd: sets the password that unlocks deleting the high-score lists. The password is
// asked for twice without echo and only its Argon2id hash is written, as DeletePassword in the
// per-user settings file (see UserSettingsFile()).

#include "highscore/DeletePassword.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QDir>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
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

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString file = zalindo::UserSettingsFile();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        std::cerr << "Upotreba: zalindo-passwd\n"
                     "Postavlja lozinku za brisanje highscore lista u "
                  << QDir::toNativeSeparators(file).toStdString() << '\n';
        return arguments[1] == QLatin1String("--help") ? 0 : 2;
    }

    const std::optional<std::string> first = ReadSecretLine("Nova lozinka: ");
    if (!first)
        return 1;
    if (first->empty()) {
        std::cerr << "Lozinka ne sme biti prazna.\n";
        return 1;
    }
    const std::optional<std::string> second = ReadSecretLine("Ponovite lozinku: ");
    if (!second || *second != *first) {
        std::cerr << "Lozinke se ne poklapaju; lozinka nije promenjena.\n";
        return 1;
    }
    try {
        zalindo::StoreDeletePassword(file, *first);
    } catch (const zalindo::AppError& error) {
        std::cerr << error.what() << ".\n";
        return 1;
    }
    std::cerr << "Lozinka je promenjena (" << QDir::toNativeSeparators(file).toStdString()
              << ").\n";
    return 0;
}
