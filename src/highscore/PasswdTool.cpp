// zalindo-passwd: sets the password that unlocks deleting the high-score lists. The password is
// asked for twice without echo and only its Argon2id hash is written, as DeletePassword in the
// per-user settings file (see UserSettingsFile()).
//
// The game hashes the UTF-8 form of what is typed into its window, so the tool reads what the
// terminal sends in the terminal's encoding (the locale's; on Windows the console's) and hashes
// its UTF-8 form too (see PasswdTerminal.h). It makes no QCoreApplication: that would switch a
// locale that is not UTF-8 to C.UTF-8 and say so.

#include "files/AppError.h"
#include "highscore/DeletePassword.h"
#include "highscore/PasswdTerminal.h"

#include <QDir>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

using zalindo::passwd::ReadSecretLine;

/// The password as the game would have it, or nothing after telling why it cannot be.
std::optional<std::string> AsTypedInTheGame(const std::string& line) {
    if (line.find('\0') != std::string::npos) {
        std::cerr << "Lozinka ne sme sadrzati nulti bajt; lozinka nije promenjena.\n";
        return std::nullopt;
    }
    std::optional<std::string> utf8 = zalindo::passwd::TerminalTextToUtf8(line);
    if (!utf8)
        std::cerr << "Lozinka se ne moze procitati u kodiranju terminala ("
                  << zalindo::passwd::TerminalEncodingName() << "); lozinka nije promenjena.\n";
    return utf8;
}

/// The input ended at a prompt (Ctrl+D, or a script's input ran out): says so, changes nothing.
int InputEnded() {
    std::cerr << "Kraj unosa; lozinka nije promenjena.\n";
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    zalindo::passwd::SetUpTerminal();
    const QString file = zalindo::UserSettingsFile();
    if (argc > 1) {
        // Asked for, the usage is the answer (standard output, status 0); after arguments it
        // does not know, it is a complaint (standard error, status 2).
        const bool asked = std::strcmp(argv[1], "--help") == 0;
        (asked ? std::cout : std::cerr) << "Upotreba: zalindo-passwd\n"
                                           "Postavlja lozinku za brisanje highscore lista u "
                                        << QDir::toNativeSeparators(file).toStdString() << '\n';
        return asked ? 0 : 2;
    }

    const std::optional<std::string> first = ReadSecretLine("Nova lozinka: ");
    if (!first)
        return InputEnded();
    if (first->empty()) {
        std::cerr << "Lozinka ne sme biti prazna.\n";
        return 1;
    }
    const std::optional<std::string> password = AsTypedInTheGame(*first);
    if (!password)
        return 1;
    const std::optional<std::string> second = ReadSecretLine("Ponovite lozinku: ");
    if (!second)
        return InputEnded();
    if (*second != *first) {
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
