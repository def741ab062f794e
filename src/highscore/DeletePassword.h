#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zalindo {

/// Where the deletion password is looked up. The per-user file comes first: when it holds the
/// setting, that value is the one used (even if it is broken, so that a damaged personal setting
/// never brings back the shipped password). Otherwise the first shipped copy that exists and
/// holds the setting is used.
struct SettingsLocations {
    QString userFile;
    QStringList shippedFiles;
};

/// The per-user settings file, "zalindo/zalindo.conf" in the user's configuration folder
/// (~/.config/zalindo/zalindo.conf on Linux), or "zalindo.conf" in the player's folder of the
/// game's files where there is one (%APPDATA%\Zalindo\zalindo.conf on Windows). The game and
/// zalindo-passwd share it, whatever their application names.
QString UserSettingsFile();

/// The per-user file, then the copy shipped beside the program (Windows), the copy installed with
/// the game, and the copy in the source tree the program was built from.
SettingsLocations DefaultSettingsLocations();

/// The INI key (in [General]) that holds the Argon2id hash of the deletion password.
inline constexpr const char* DeletePasswordKey = "DeletePassword";

/// The cost of a newly made hash: about 10 to 30 ms per verification on an ordinary machine,
/// short enough that a game running behind the window barely notices.
struct HashCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
};
inline constexpr HashCost DeletePasswordCost{2, std::size_t{16} << 20};

/// The password that unlocks deleting the high-score lists. Only its Argon2id hash is stored (in
/// the settings file); the text typed into the window is checked against it with libsodium.
/// The setting is read again at every check, so a password changed with zalindo-passwd counts
/// from the next attempt on.
class DeletePassword {
public:
    explicit DeletePassword(SettingsLocations locations = DefaultSettingsLocations());

    /// True when `typed` is exactly the password: case-sensitive, nothing trimmed. An empty text
    /// never matches, and neither does anything when the setting is missing, malformed or asks
    /// for a hash too costly to verify.
    bool matches(const QString& typed) const;

    /// The stored hash string in use, if there is a usable one.
    std::optional<std::string> storedHash() const;

    const SettingsLocations& locations() const { return m_locations; }

private:
    SettingsLocations m_locations;
};

/// Makes a new Argon2id hash of `password` (UTF-8 bytes) and writes it as DeletePassword into the
/// INI file `settingsFile`, creating its folder; other keys in the file are kept. Throws AppError
/// when the password is empty, the hash cannot be made or the file cannot be written, and when
/// the file is there but the game could not read it (not a regular file, too large, unreadable
/// or malformed), which is then left as it is.
void StoreDeletePassword(const QString& settingsFile, std::string_view password,
                         HashCost cost = DeletePasswordCost);

} // namespace zalindo
